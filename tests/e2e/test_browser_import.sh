# --import from the browsers' own profiles as a user runs it: the default
# profile found under $HOME, the file read named on standard error, one
# folder with --folder, and a places.sqlite that another process holds open
# in write-ahead-log mode left exactly as it was.
source "$(dirname "$0")/lib.sh"
cd "$WORK"
export HOME="$WORK/home"
mkdir -p "$HOME"

# No profile at all: a clear error and exit status 1, nothing written.
for browser in firefox chromium chrome; do
  status=0
  "$QUORVEL" --import "$browser" > out.htl 2> err.txt || status=$?
  expect_eq "$status" "1" "exit status without a $browser profile"
  [[ -s out.htl ]] && fail "$browser without a profile wrote: $(cat out.htl)"
done
expect_eq "$(cat err.txt)" \
  "quorvel: no Chrome profile for this user (looked in $HOME/.config/google-chrome, $HOME/.var/app/com.google.Chrome/config/google-chrome): give --import the path of a places.sqlite or Bookmarks file, or see quorvel --import chrome --list-profiles" \
  "missing Chrome profile line"
"$QUORVEL" --import firefox 2> err.txt > /dev/null || true
expect_eq "$(cat err.txt)" \
  "quorvel: no Firefox profile for this user (looked in $HOME/.config/mozilla/firefox, $HOME/.mozilla/firefox, $HOME/snap/firefox/common/.mozilla/firefox, $HOME/.var/app/org.mozilla.firefox/config/mozilla/firefox, $HOME/.var/app/org.mozilla.firefox/.mozilla/firefox): give --import the path of a places.sqlite or Bookmarks file, or see quorvel --import firefox --list-profiles" \
  "missing Firefox profile line"

# Chromium: the profile Local State last used.
profile="$HOME/.config/chromium/Profile 1"
mkdir -p "$profile"
echo '{"profile": {"last_used": "Profile 1"}}' > "$HOME/.config/chromium/Local State"
cat > "$profile/Bookmarks" <<'JSON'
{"roots": {
  "bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "children": [
    {"type": "url", "name": "Bar link", "url": "https://bar.example/"}]},
  "other": {"type": "folder", "name": "Other bookmarks", "children": [
    {"type": "folder", "name": "Links for the site", "children": [
      {"type": "url", "name": "Ελληνικά & more", "url": "https://gr.example/"},
      {"type": "url", "name": "Tidy", "url": "javascript:alert(1)"},
      {"type": "folder", "name": "Deeper", "children": [
        {"type": "url", "name": "", "url": "https://deep.example/"}]}]}]},
  "synced": {"type": "folder", "name": "Mobile bookmarks", "children": []}},
 "version": 1}
JSON
"$QUORVEL" --import chromium --folder "Links for the site" > out.htl 2> err.txt
expect_eq "$?" "0" "exit status of a Chromium import"
expect_eq "$(cat out.htl)" '<a href="https://gr.example/">Ελληνικά &amp; more</a><br>
<a href="https://deep.example/">https://deep.example/</a><br>' "Chromium folder's lines"
expect_eq "$(cat err.txt)" "quorvel: reading $profile/Bookmarks
quorvel: 2 links imported from $profile/Bookmarks; skipped 1 script link (kept with --keep-script-links)" \
  "Chromium import's lines on standard error"
"$QUORVEL" --import chromium --folder "Links for the site" --quiet -o quiet.htl 2> err.txt
expect_eq "$?:$(cat err.txt)" "0:" "a quiet import from a browser's name says nothing"
expect_eq "$(cat quiet.htl)" "$(cat out.htl)" "a quiet import's lines"

status=0
"$QUORVEL" --import "$profile/Bookmarks" --folder "Links" > out.htl 2> err.txt || status=$?
expect_eq "$status" "1" "exit status for a missing folder"
expect_eq "$(cat err.txt)" \
  "quorvel: no folder Links; the top folders are: Bookmarks bar, Links for the site (in $profile/Bookmarks)" \
  "missing folder line"

# An HTML export: --folder reads its headings.
cat > export.html <<'HTML'
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<DL><p>
    <DT><A HREF="https://top.example/">Top</A>
    <DT><H3>Links for the site</H3>
    <DL><p>
        <DT><A HREF="https://gr.example/">Ελληνικά &amp; more</A>
        <DT><H3>Deeper</H3>
        <DL><p>
            <DT><A HREF="https://deep.example/"></A>
        </DL><p>
    </DL><p>
</DL>
HTML
"$QUORVEL" --import export.html --folder Deeper > out.htl 2> err.txt
expect_eq "$(cat out.htl)" '<a href="https://deep.example/">https://deep.example/</a><br>' "export folder"
expect_eq "$(cat err.txt)" "quorvel: 1 link imported from export.html" "export folder summary"

# Firefox, running: another process holds places.sqlite open in WAL mode (the
# browser's exclusive locking) with the bookmarks only in its log.
if command -v sqlite3 > /dev/null; then
  firefox="$HOME/.mozilla/firefox"
  mkdir -p "$firefox/abc.default-release"
  printf '[Profile0]\nName=default-release\nIsRelative=1\nPath=abc.default-release\n\n[Install1234]\nDefault=abc.default-release\n' \
    > "$firefox/profiles.ini"
  places="$firefox/abc.default-release/places.sqlite"
  mkfifo browser.in
  sqlite3 "$places" < browser.in > browser.out 2>&1 &
  browser=$!
  exec 3> browser.in
  cat >&3 <<'SQL'
.bail on
PRAGMA locking_mode = EXCLUSIVE;
PRAGMA journal_mode = WAL;
PRAGMA wal_autocheckpoint = 0;
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR);
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, parent INTEGER,
  position INTEGER, title LONGVARCHAR, guid TEXT);
INSERT INTO moz_places VALUES (1, 'https://gr.example/', 'page'), (2, 'https://deep.example/', NULL),
  (3, 'place:sort=8', NULL), (4, 'https://bar.example/', NULL), (5, 'https://secret.example/', NULL);
INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________'),
  (2, 2, NULL, 1, 0, 'menu', 'menu________'), (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'),
  (4, 2, NULL, 1, 2, 'tags', 'tags________'), (5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'),
  (10, 2, NULL, 2, 0, 'Links for the site', 'folder000010'),
  (11, 1, 1, 10, 0, 'Ελληνικά & more', 'bookmark0011'), (12, 3, NULL, 10, 1, NULL, 'separator012'),
  (13, 2, NULL, 10, 2, 'Deeper', 'folder000013'), (14, 1, 2, 13, 0, NULL, 'bookmark0014'),
  (15, 1, 3, 10, 3, 'Recent', 'bookmark0015'), (16, 1, 4, 3, 0, 'Bar link', 'bookmark0016'),
  (17, 2, NULL, 4, 0, 'private', 'tagfolder017'), (18, 1, 5, 17, 0, NULL, 'tagentry0018');
.system touch browser.ready
SQL
  for _ in $(seq 100); do [[ -e browser.ready ]] && break; sleep 0.05; done
  [[ -e browser.ready ]] || fail "the writing process did not start: $(cat browser.out)"
  before=$(cd "$firefox/abc.default-release" && ls -la --time-style=full-iso && md5sum ./*)
  "$QUORVEL" --import firefox --folder "Links for the site" > out.htl 2> err.txt
  expect_eq "$?" "0" "exit status of a Firefox import"
  after=$(cd "$firefox/abc.default-release" && ls -la --time-style=full-iso && md5sum ./*)
  expect_eq "$after" "$before" "the profile's files after the import"
  expect_eq "$(cat out.htl)" '<a href="https://gr.example/">Ελληνικά &amp; more</a><br>
<a href="https://deep.example/">https://deep.example/</a><br>' "Firefox folder's lines"
  expect_eq "$(cat err.txt)" "quorvel: reading $places
quorvel: 2 links imported from $places; skipped 1 place: query" "Firefox import's lines on standard error"
  "$QUORVEL" --import "$places" > out.htl 2> /dev/null
  expect_eq "$(wc -l < out.htl)" "3" "every Firefox bookmark, the tag's entry left out"
  "$QUORVEL" --import Firefox --quiet > out.htl
  expect_eq "$?:$(wc -l < out.htl)" "0:3" "a browser's name in any case"
  echo ".quit" >&3
  exec 3>&-
  wait "$browser" || fail "the writing process failed: $(cat browser.out)"
else
  echo "SKIP: the Firefox part needs sqlite3" >&2
fi

# Several installations and profiles: the newest store is read, the others named.
export HOME="$WORK/home2"
native="$HOME/.config/chromium"
snap="$HOME/snap/chromium/common/chromium"
mkdir -p "$native/Default" "$native/Profile 1" "$snap/Default"
echo '{"profile": {"last_used": "Profile 1", "info_cache": {"Default": {"name": "Person 1"},
  "Profile 1": {"name": "Work"}}}}' > "$native/Local State"
link() { echo "{\"roots\": {\"bookmark_bar\": {\"type\": \"folder\", \"children\": [
  {\"type\": \"url\", \"name\": \"$1\", \"url\": \"https://$1.example/\"}]}}}"; }
link native-default > "$native/Default/Bookmarks"
link native-work > "$native/Profile 1/Bookmarks"
link snap > "$snap/Default/Bookmarks"
touch -d '2 hours ago' "$native/Profile 1/Bookmarks"
"$QUORVEL" --import CHROMIUM > out.htl 2> err.txt
expect_eq "$?:$(cat out.htl)" '0:<a href="https://snap.example/">snap</a><br>' "the newest installation"
expect_eq "$(head -n 2 err.txt)" "quorvel: reading $snap/Default/Bookmarks
quorvel: also found, not read (older): $native/Profile 1/Bookmarks" "the store read and the others"
"$QUORVEL" --import chromium --profile Person\ 1 --quiet > out.htl
expect_eq "$(cat out.htl)" '<a href="https://native-default.example/">native-default</a><br>' \
  "a profile by the name the browser shows"
"$QUORVEL" --import chromium --list-profiles > list.txt 2> err.txt
expect_eq "$?:$(cat err.txt)" "0:" "listing the profiles"
expect_eq "$(cat list.txt)" "Chromium in $native:
  Person 1: $native/Default/Bookmarks
  Work (default): $native/Profile 1/Bookmarks
Chromium in $snap:
  Default (default): $snap/Default/Bookmarks" "the profiles listed"

# Bad input: a clear message, exit status 1, nothing written.
bad() {  # what, expected message
  local status=0
  "$QUORVEL" --import "${args[@]}" -o bad.htl 2> err.txt || status=$?
  expect_eq "$status" "1" "exit status: $1"
  [[ -e bad.htl ]] && fail "$1 wrote bad.htl"
  expect_eq "$(cat err.txt)" "quorvel: $2" "$1"
}
export HOME="$WORK/home3"
mkdir -p "$HOME/.config/chromium" "$HOME/.config/google-chrome/Default" "$HOME/.config/vivaldi/Default"
echo 'not json' > "$HOME/.config/chromium/Local State"
args=(chromium); bad "a Local State that is not JSON" \
  "no Chromium profile for this user: $HOME/.config/chromium/Local State: not valid JSON: not read"
printf 'v10\001\002\003' > "$HOME/.config/google-chrome/Default/Bookmarks"
args=(chrome); bad "an encrypted store" \
  "the browser keeps its bookmarks encrypted in $HOME/.config/google-chrome/Default/Bookmarks, which cannot be read: export them to HTML in the browser's bookmark manager (Export bookmarks) and give that file to --import"
args=(vivaldi); bad "a profile with no store" \
  "no Vivaldi bookmarks for this user: $HOME/.config/vivaldi/Default/Bookmarks not found"
args=("$HOME/.config/vivaldi/Default"); bad "a profile folder with no store" \
  "$HOME/.config/vivaldi/Default is a folder with no places.sqlite and no Bookmarks file in it"
args=(chromium.html --profile Work); bad "a profile for a file" \
  "--profile is for a browser's name given to --import (firefox, librewolf, waterfox, chromium, chrome, brave, edge, vivaldi, opera)"
theirs="$WORK/theirs"
mkdir -p "$theirs" "$HOME/.mozilla/firefox"
: > "$theirs/places.sqlite"
if [[ $(id -u) == 0 ]]; then chown -R 65534:65534 "$theirs"; else theirs=/; fi
printf '[Profile0]\nName=x\nIsRelative=0\nPath=%s\n' "$theirs" > "$HOME/.mozilla/firefox/profiles.ini"
args=(firefox); bad "a profile of another user's" "$theirs is not this user's folder: not read"

finish
