# The whole road with no hand editing: a bookmark export of a few thousand
# links with real icon attributes, quorvel --import, then quorvel --batch; every
# link of the letter bars opens a page that exists, titles above Z on Z.htm.
source "$(dirname "$0")/lib.sh"

# make_export LINKS WITH_Z: a bookmark file as browsers export it: nested
# folders with descriptions, icons of several hundred bytes, tags, entities
# and UTF-8 in titles, and a bookmarklet, a place: query and a URL too long to
# fit among the links. Titles start with letters, digits, signs and bytes
# above Z; with WITH_Z=1 some start with Z.
make_export() {
  awk -v links="$1" -v withZ="$2" '
    function icon(n,   s, i) {
      s = ""
      for (i = 0; i < n; i++) s = s substr(B64, (seed = (seed * 16807) % 2147483647) % 64 + 1, 1)
      return "data:image/png;base64,iVBORw0KGgo" s "=="
    }
    BEGIN {
      B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
      seed = 7
      split("Apple pie|banana bread|Cherry &amp; plum|date squares|Eclair recipes|fig jam|" \
            "Ginger tea|hazelnut spread|Ice cream|jelly beans|Kiwi salad|lemon tart|" \
            "Mango lassi|nut butter|Orange juice|pancakes|Quince paste|raspberry fool|" \
            "Scones|toffee|Upside-down cake|vanilla pods|Waffles|xigua slices|Yoghurt|" \
            "1984 reading list|3D printing|[draft] notes|(old) links|~home|&#39;quoted&#39;|" \
            "\303\211clairs \303\240 la cr\303\250me|\303\226lfarbe|\346\227\245\346\234\254\350\252\236", words, "|")
      nwords = length(words)
      if (withZ) { words[++nwords] = "Zebra crossings"; words[++nwords] = "zucchini bread" }
      print "<!DOCTYPE NETSCAPE-Bookmark-file-1>"
      print "<!-- This is an automatically generated file."
      print "     It will be read and overwritten."
      print "     DO NOT EDIT! -->"
      print "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"
      print "<TITLE>Bookmarks</TITLE>"
      print "<H1>Bookmarks Menu</H1>"
      print ""
      print "<DL><p>"
      print "    <DT><A HREF=\"place:sort=8&amp;maxResults=10\" ADD_DATE=\"1700000000\">Most Visited</A>"
      print "    <DT><A HREF=\"javascript:location.href=&quot;https://s.example/?u=&quot;+location\" ADD_DATE=\"1700000000\">Share page</A>"
      long = "https://long.example/search?q="
      for (i = 0; i < 150; i++) long = long "word" i "+"
      print "    <DT><A HREF=\"" long "\" ADD_DATE=\"1700000000\">Long search</A>"
      for (i = 1; i <= links; i++) {
        if (i % 100 == 1) {
          folder++
          print "    <DT><H3 ADD_DATE=\"" 1690000000 + folder "\" LAST_MODIFIED=\"" 1700000000 + folder "\">Folder " folder "</H3>"
          print "    <DD>Links kept in folder " folder " &amp; below"
          print "    <DL><p>"
        }
        if (i % 100 == 51) print "        <DT><H3 ADD_DATE=\"1690000000\">Subfolder " folder "</H3>\n        <DL><p>"
        title = words[(i * 7) % nwords + 1] " " i
        extra = (i % 7 == 0) ? " TAGS=\"food,list" i % 5 "\"" : ""
        print "        <DT><A HREF=\"https://site" i % 97 ".example.com/path/" i "?ref=bookmarks&amp;id=" i "\" ADD_DATE=\"" 1600000000 + i "\" LAST_MODIFIED=\"" 1650000000 + i "\" ICON_URI=\"https://site" i % 97 ".example.com/favicon.ico\" ICON=\"" icon(400 + (i * 37) % 500) "\"" extra ">" title "</A>"
        if (i % 13 == 0) print "        <DD>A description of link " i
        if (i % 100 == 0) print "        </DL><p>\n    </DL><p>"
      }
      print "</DL>"
    }' /dev/null
}

# check_letter_bars DIR: every letter link of every page's bar names a file in
# DIR, z.htm too when no title starts with Z (titles above Z are on Z.htm),
# and no page has more than two columns.
check_letter_bars() {
  local dir=$1 page href missing=0 links=0 columns
  for page in "$dir"/[A-Z].htm; do
    columns=$(grep -ao '<td height="78"' "$page" | wc -l)
    ((columns <= 2)) || fail "$(basename "$page") has $columns columns"
    while read -r href; do
      links=$((links + 1))
      [[ -e "$dir/$href" ]] && continue
      fail "$(basename "$page") links $href, which does not exist"
      missing=$((missing + 1))
    done < <(grep -o '<a href="[a-z]\.htm"\( target="[^"]*"\)\?>[A-Z]</a>/' "$page" |
      sed 's/^<a href="\([a-z]\.htm\)".*/\1/')
  done
  [[ $links -gt 0 ]] || fail "no letter-bar links found in $dir"
  echo "$dir: $(ls "$dir"/[A-Z].htm | wc -l) pages, $links letter-bar links, $missing missing"
}

for variant in 0 1; do
  dir="$WORK/links$variant"
  mkdir -p "$dir"
  make_export 3000 "$variant" > "$WORK/bookmarks$variant.html"
  (cd "$dir" && "$QUORVEL" --import "$WORK/bookmarks$variant.html" > quorvel.htl 2> import.err)
  expect_eq "$(cat "$dir/import.err")" \
    "quorvel: 3000 links imported from $WORK/bookmarks$variant.html; skipped 1 place: query, 1 script link (kept with --keep-script-links), 1 too long for a line of 949 bytes" \
    "import summary"
  status=0
  (cd "$dir" && "$QUORVEL" --batch --letter-pages --bar as-is < /dev/null > /dev/null 2> batch.err) ||
    status=$?
  expect_eq "$status" "0" "batch run over the import ($(tail -n 1 "$dir/batch.err"))"
  expect_eq "$(wc -l < "$dir/wrk.wrk")" "3000" "entries sorted"
  check_letter_bars "$dir"
done
[[ -e "$WORK/links0/Z.htm" ]] || fail "no Z page for the titles above Z"
grep -q '\[draft\] notes' "$WORK/links0/Z.htm" || fail "a title above Z is not on Z.htm"
[[ -e "$WORK/links1/Z.htm" ]] || fail "no Z page for the Z titles"
finish
