# Faults while the program replaces its files. Each row starts from the pages
# of an earlier run, meets one fault, and is checked for what the user sees
# (the line naming the file, the exit status, the terminal) and for what is on
# disk: the earlier files byte for byte as they were and no temporary file.
source "$(dirname "$0")/lib.sh"

RUN="$WORK/run"
mkdir -p "$RUN"
# A small file system of our own shows a full disk as it is. Mounting needs
# root (as in CI); elsewhere a file-size limit stands in for it.
TMPFS=0
if [[ $(id -u) == 0 ]] && mount -t tmpfs -o size=128m tmpfs "$RUN" 2>/dev/null; then TMPFS=1; fi
trap 'tm kill-server 2>/dev/null || true; [[ $TMPFS == 1 ]] && umount "$RUN"; cleanup' EXIT

# The user's sort, run as the shell the program hands over to; then whatever
# the row puts in after_sort.sh happens, still while the program waits.
cat > "$WORK/sort.sh" <<'SHELL'
#!/bin/sh
LC_ALL=C sort -s -k1.$SORT_COLUMN quorvel.wrk > wrk.wrk
. "$AFTER_SORT"
SHELL
chmod +x "$WORK/sort.sh"
after_sort() { printf '%s\n' "$@" > "$WORK/after_sort.sh"; }

LETTER_PAGES='\x0a\x00\x00\x00\x01\x00\x00\x00\x00\x00'
SORT_COLUMN=24  # every generated line's text starts at byte 23

# gen_data LETTER:COUNT...: a data file with COUNT entries for each letter.
gen_data() {
  awk -v spec="$*" 'BEGIN {
    print "<html>"
    n = split(spec, parts, " ")
    for (i = 1; i <= n; i++) {
      split(parts[i], lc, ":")
      for (j = 0; j < lc[2]; j++) printf "<a href=\"e%07d.htm\">%s entry %07d</a>\r\n", k++, lc[1], j
    }
  }' > "$RUN/quorvel.htl"
}

empty_run() { find "$RUN" -mindepth 1 -delete; }


start_run() {
  start_program SHELL="$WORK/sort.sh" SORT_COLUMN=$SORT_COLUMN AFTER_SORT="$WORK/after_sort.sh"
  wait_text 9
}

# earlier_run LETTER:COUNT...: a fresh folder holding a completed run's pages.
earlier_run() {
  empty_run
  printf "$LETTER_PAGES" > "$RUN/quorvel.cfg"
  gen_data "$@"
  after_sort ":"
  start_run
  keys F10
  expect_eq "$(wait_exit)" "0" "earlier run: exit status"
}

# Every name in the folder with its content, hidden names too, but the inputs
# and the work files, which a run rewrites before its pages.
snapshot() {
  local name
  (cd "$RUN" && ls -A | LC_ALL=C sort | while read -r name; do
    case $name in quorvel.htl | quorvel.wrk | wrk.wrk | filler) continue ;; esac
    if [[ -L $name ]]; then
      echo "$name -> $(readlink "$name")"
    elif [[ -d $name ]]; then
      echo "$name/ $(ls -A "$name" | tr '\n' ' ')"
    else
      echo "$name $(sha256sum < "$name" | cut -c1-16)"
    fi
  done)
}

expect_unchanged() {  # WHAT BEFORE
  local after
  after=$(snapshot)
  [[ "$after" == "$2" ]] || fail "$1: folder changed: $(diff <(echo "$2") <(echo "$after") | tr '\n' ' ')"
}

no_temporary_file() {
  local left
  left=$(ls -A "$RUN" | grep '\.tmp$' || true)
  [[ -z $left ]] || fail "$1: temporary files left: $left"
}

# screen_has WHAT REGEX: some row of the screen matches the whole REGEX.
screen_has() {
  screen | sed 's/ *$//' | grep -Eqx "$2" || { fail "$1: no row reads '$2'"; screen >&2; }
}

# A full file system while the pages are written.
earlier_run A:300 B:300 D:100
before=$(snapshot)
gen_data A:2000 B:3000 C:500 D:500
if [[ $TMPFS == 1 ]]; then
  # Leave 64 KiB, less than the new pages need.
  after_sort 'avail=$(( $(stat -f -c %a .) * $(stat -f -c %S .) ))' \
    'head -c $((avail - 65536)) /dev/zero > filler'
  reason="No space left on device"
else
  after_sort 'prlimit --pid $PPID --fsize=65536'
  reason="File too large"
fi
start_run
keys F10
expect_eq "$(wait_exit)" "1" "full disk: exit status"
screen_has "full disk" "Could not write [A-D]\.htm: $reason"
expect_unchanged "full disk" "$before"
no_temporary_file "full disk"
expect_terminal_restored

# A signal while the pages are written: SIGTERM, and SIGHUP as when the
# terminal window is closed.
for signal in TERM:143 HUP:129; do
  name=SIG${signal%:*}
  status=${signal#*:}

  # At the worst moment, every page written and none yet in place: strace
  # sends the signal as the run makes its first second name (a link).
  if command -v strace > /dev/null; then
    earlier_run A:50 B:50 C:50
    before=$(snapshot)
    gen_data A:80 B:80 C:80
    start_program SHELL="$WORK/sort.sh" SORT_COLUMN=$SORT_COLUMN AFTER_SORT="$WORK/after_sort.sh" \
      -- strace -o /dev/null -e trace=link -e inject=link:signal=$name:when=1
    wait_text 9
    keys F10
    expect_eq "$(wait_exit)" "$status" "$name before the pages are put in place: exit status"
    expect_unchanged "$name before the pages are put in place" "$before"
    no_temporary_file "$name before the pages are put in place"
    expect_terminal_restored
  else
    echo "skipped: $name at a chosen moment needs strace"
  fi

  # In the middle of a large page, sent from outside as soon as it is begun.
  # Under heavy load the pages may be done first: then they must be the new
  # ones, whole. Either way no temporary file is left.
  earlier_run A:1000 B:1000 C:1000
  before=$(snapshot)
  gen_data A:20000 B:300000 C:1000
  start_run
  pid=$(program_pid)
  keys F10
  for ((i = 0; i < 2000000; i++)); do
    compgen -G "$RUN/.B.htm.*.tmp" > /dev/null && break
  done
  kill -"${signal%:*}" "$pid" || true
  got=$(wait_exit)
  if [[ $got == "$status" ]]; then
    expect_unchanged "$name while a page is written" "$before"
  else
    echo "note: $name came after the pages were in place (exit $got)"
    expect_eq "$got" "0" "$name while a page is written: exit status"
    grep -q "B entry 0299999" "$RUN/B.htm" || fail "$name after the pages: B.htm is not the new page"
  fi
  no_temporary_file "$name while a page is written"
  expect_terminal_restored
done

# A rerun swaps the earlier work file out for the new one and removes it while
# the user sorts. A signal right at the swap, or during the sort while the
# removal is still under way (strace holds it back for seconds), leaves the
# new work file in place, the earlier pages as they were and no hidden file.
no_hidden_file() {
  local left
  left=$(ls -A "$RUN" | grep '^\.' || true)
  [[ -z $left ]] || fail "$1: hidden files left: $left"
}
if command -v strace > /dev/null; then
  for moment in swap sort; do
    what="SIGTERM at the work file's $moment"
    earlier_run A:50 B:50
    before=$(snapshot)
    gen_data A:80 B:80
    if [[ $moment == swap ]]; then
      fault=(-e trace=renameat2 -e inject=renameat2:signal=SIGTERM:when=1)
    else
      fault=(-f -e trace=unlink -e inject=unlink:delay_enter=3000000)
      after_sort 'kill -TERM $PPID'
    fi
    start_program SHELL="$WORK/sort.sh" SORT_COLUMN=$SORT_COLUMN AFTER_SORT="$WORK/after_sort.sh" \
      -- strace -o /dev/null "${fault[@]}"
    wait_text 9
    keys F10
    expect_eq "$(wait_exit)" "143" "$what: exit status"
    grep -q "A entry 0000079" "$RUN/quorvel.wrk" || fail "$what: quorvel.wrk is not the new one"
    expect_unchanged "$what" "$before"
    no_hidden_file "$what"
    expect_terminal_restored
  done
else
  echo "skipped: a signal while the earlier work file is removed needs strace"
fi

# The pages take their names all or none. strace stops at each rename in
# turn (the first, when=1, swaps the work file) and either sends SIGTERM, held
# back until the last name is taken, or fails it, when the names already
# taken go back to the earlier pages: both names of every page end earlier,
# or both new.
if command -v strace > /dev/null; then
  # LeakSanitizer cannot run under a tracer: no leak check for the traced runs.
  untraced_leaks="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  earlier_run A:50 B:50 C:50
  gen_data A:80 B:80 C:80 D:80
  after_sort ":"
  start_run
  keys F10
  expect_eq "$(wait_exit)" "0" "the new pages: exit status"
  new=$(snapshot)
  names=(A a B b C c D d)
  for fault in signal=SIGTERM error=EIO; do
    for ((at = 0; at < ${#names[@]}; at++)); do
      what="$fault at the rename of ${names[at]}.htm"
      earlier_run A:50 B:50 C:50
      before=$(snapshot)
      gen_data A:80 B:80 C:80 D:80
      start_program SHELL="$WORK/sort.sh" SORT_COLUMN=$SORT_COLUMN AFTER_SORT="$WORK/after_sort.sh" \
        "$untraced_leaks" -- strace -o /dev/null -e trace=renameat2 \
        -e inject=renameat2:$fault:when=$((at + 2))
      wait_text 9
      keys F10
      if [[ $fault == signal=* ]]; then
        expect_eq "$(wait_exit)" "143" "$what: exit status"
        expect_unchanged "$what" "$new"
      else
        expect_eq "$(wait_exit)" "1" "$what: exit status"
        screen_has "$what" "Could not put ${names[at]}\.htm in place: Input/output error"
        expect_unchanged "$what" "$before"
      fi
      no_temporary_file "$what"
    done
  done

  # SIGTERM from outside, sent once A.htm is new while strace slows every
  # later rename: the run ends when the last page has its names.
  earlier_run A:50 B:50 C:50
  gen_data A:80 B:80 C:80 D:80
  start_program SHELL="$WORK/sort.sh" SORT_COLUMN=$SORT_COLUMN AFTER_SORT="$WORK/after_sort.sh" \
    -- strace -o /dev/null -e trace=renameat2 -e inject=renameat2:delay_exit=300000:when=2+
  wait_text 9
  pid=$(pgrep -P "$(program_pid)")  # strace's child
  keys F10
  for ((i = 0; i < 3000; i++)); do
    grep -qs "e0000079.htm" "$RUN/A.htm" && break
    sleep 0.01
  done
  kill -TERM "$pid"
  expect_eq "$(wait_exit)" "143" "SIGTERM from outside between the renames: exit status"
  expect_unchanged "SIGTERM from outside between the renames" "$new"
  no_temporary_file "SIGTERM from outside between the renames"

  # The large file the same way: its one rename comes after the work file's.
  for fault in signal=SIGTERM:143 error=EIO:1; do
    what="${fault%:*} at the rename of quorvel.htm"
    empty_run
    gen_data A:50 B:50
    start_run
    keys F10
    expect_eq "$(wait_exit)" "0" "$what: the earlier run"
    earlier=$(cat "$RUN/quorvel.htm")
    gen_data A:80 B:80
    start_program SHELL="$WORK/sort.sh" SORT_COLUMN=$SORT_COLUMN AFTER_SORT="$WORK/after_sort.sh" \
      "$untraced_leaks" -- strace -o /dev/null -e trace=renameat2 \
      -e inject=renameat2:${fault%:*}:when=2
    wait_text 9
    keys F10
    expect_eq "$(wait_exit)" "${fault#*:}" "$what: exit status"
    if [[ $fault == signal=* ]]; then
      grep -q "e0000159.htm" "$RUN/quorvel.htm" || fail "$what: quorvel.htm is not the new one"
    else
      expect_eq "$(cat "$RUN/quorvel.htm")" "$earlier" "$what: quorvel.htm"
      screen_has "$what" "Could not put quorvel\.htm in place: Input/output error"
    fi
    no_temporary_file "$what"
  done
else
  echo "skipped: faults at each rename need strace"
fi

# A folder at a page's lower-case name stops the run before any page is replaced.
earlier_run A:50 B:50
rm "$RUN/a.htm"
mkdir "$RUN/a.htm"
before=$(snapshot)
gen_data A:80 B:80 C:80
start_run
keys F10
expect_eq "$(wait_exit)" "1" "a.htm a folder: exit status"
screen_has "a.htm a folder" "Could not create a\.htm: Is a directory"
expect_unchanged "a.htm a folder" "$before"
no_temporary_file "a.htm a folder"

# A symlink at A.htm is replaced; the file outside it led to stays as it was.
earlier_run A:50 B:50
echo "not a page" > "$WORK/outside.htm"
rm "$RUN/A.htm"
ln -s "$WORK/outside.htm" "$RUN/A.htm"
gen_data A:80 B:80
start_run
keys F10
expect_eq "$(wait_exit)" "0" "symlink: exit status"
expect_eq "$(cat "$WORK/outside.htm")" "not a page" "symlink: the file outside"
[[ -f "$RUN/A.htm" && ! -L "$RUN/A.htm" ]] || fail "symlink: A.htm is not a regular file"
expect_eq "$(stat -c %i "$RUN/a.htm")" "$(stat -c %i "$RUN/A.htm")" "symlink: a.htm is A.htm"
grep -q "e0000079.htm" "$RUN/A.htm" || fail "symlink: A.htm is not the new page"
no_temporary_file "symlink"

# A hard-linked backup of A.htm keeps the earlier page.
earlier_run A:50 B:50
mkdir "$RUN/backup"
ln "$RUN/A.htm" "$RUN/backup/A.htm"
cp "$RUN/A.htm" "$WORK/earlier-A.htm"
gen_data A:80 B:80
start_run
keys F10
expect_eq "$(wait_exit)" "0" "hard-linked backup: exit status"
cmp -s "$RUN/backup/A.htm" "$WORK/earlier-A.htm" || fail "hard-linked backup: written into"
cmp -s "$RUN/A.htm" "$WORK/earlier-A.htm" && fail "hard-linked backup: A.htm not replaced"
no_temporary_file "hard-linked backup"

# A full disk while saving quorvel.cfg: the pages stand, the earlier settings
# stay. The disk is filled to leave exactly the pages' room, measured on a
# first run of the same data; no earlier page is left to free room.
if [[ $TMPFS == 1 ]]; then
  earlier_run A:1000 B:1000 D:1000
  need=0
  for page in A B D; do need=$((need + ($(stat -c %s "$RUN/$page.htm") + 4095) / 4096 * 4096)); done
  rm "$RUN"/[ABDZabdz].htm
  cp "$RUN/quorvel.cfg" "$WORK/earlier.cfg"
  after_sort 'avail=$(( $(stat -f -c %a .) * $(stat -f -c %S .) ))' \
    "head -c \$((avail - $need)) /dev/zero > filler"
  start_run
  keys F10
  expect_eq "$(wait_exit)" "1" "full disk at the save: exit status"
  screen_has "full disk at the save" "All index HTML files created\. Thank you\."
  screen_has "full disk at the save" "Could not write quorvel\.cfg: No space left on device"
  cmp -s "$RUN/quorvel.cfg" "$WORK/earlier.cfg" || fail "full disk at the save: quorvel.cfg changed"
  for page in A a B b D d; do [[ -s "$RUN/$page.htm" ]] || fail "full disk at the save: no $page.htm"; done
  no_temporary_file "full disk at the save"
else
  echo "skipped: a full disk at the save needs a tmpfs of our own (root)"
fi

# Inputs planted as symbolic links by another user who can write the folder
# (nobody, as root in CI): the run stops before reading them, names the file
# and why, and no byte of what they lead to reaches a page. The user's own
# link is followed.
if [[ $(id -u) == 0 ]]; then
  printf 'SECRET-SHADOW-LINE:%s\n' "$(head -c 30 /dev/urandom | base64)" > "$WORK/secret"
  chmod 600 "$WORK/secret"
  planted() {  # NAME: the symbolic link NAME to the secret, given to nobody
    rm -f "$RUN/$1"
    ln -s "$WORK/secret" "$RUN/$1"
    chown -h nobody "$RUN/$1"
  }
  no_secret_in_pages() {
    ! grep -qs SECRET-SHADOW "$RUN"/*.htm || fail "$1: the secret is in a page"
  }
  line="Symbolic link owned by another user"

  earlier_run A:50 B:50
  planted quorvel.cfg
  before=$(snapshot)
  start_program SHELL="$WORK/sort.sh"
  expect_eq "$(wait_exit)" "1" "planted quorvel.cfg: exit status"
  expect_eq "$(row 0)" "Could not open quorvel.cfg: $line" "planted quorvel.cfg: line"
  expect_unchanged "planted quorvel.cfg" "$before"
  no_secret_in_pages "planted quorvel.cfg"
  expect_terminal_restored

  earlier_run A:50 B:50
  rm "$RUN/quorvel.htl"
  planted quorvel.htl
  before=$(snapshot)
  start_run
  keys F10
  expect_eq "$(wait_exit)" "1" "planted quorvel.htl: exit status"
  screen_has "planted quorvel.htl" "Could not open quorvel\.htl: $line"
  expect_unchanged "planted quorvel.htl" "$before"
  no_secret_in_pages "planted quorvel.htl"

  earlier_run A:50 B:50
  before=$(snapshot)
  gen_data A:80 B:80
  after_sort 'rm wrk.wrk' "ln -s '$WORK/secret' wrk.wrk" 'chown -h nobody wrk.wrk'
  start_run
  keys F10
  expect_eq "$(wait_exit)" "1" "planted wrk.wrk: exit status"
  screen_has "planted wrk.wrk" "Could not open wrk\.wrk: $line"
  expect_unchanged "planted wrk.wrk" "$before"
  no_secret_in_pages "planted wrk.wrk"

  # The user's own link to the data file elsewhere is followed.
  earlier_run A:50 B:50
  gen_data A:80 B:80
  mv "$RUN/quorvel.htl" "$WORK/data.htl"
  ln -s "$WORK/data.htl" "$RUN/quorvel.htl"
  after_sort ":"
  start_run
  keys F10
  expect_eq "$(wait_exit)" "0" "own link to quorvel.htl: exit status"
  grep -q "e0000159.htm" "$RUN/B.htm" || fail "own link to quorvel.htl: B.htm is not the new page"
else
  echo "skipped: links of another user need root"
fi

# Owners and modes: every new file is the running user's. A page of the
# user's own keeps its mode; one planted by another user (nobody, writable by
# all) passes on neither its owner nor its mode: the new one follows the umask.
cat > "$WORK/umask.sh" <<'SHELL'
#!/bin/sh
umask "$1"
shift
exec "$@"
SHELL
chmod +x "$WORK/umask.sh"
while read -r umask page owner mode expected <&3; do
  [[ $owner == nobody && $(id -u) != 0 ]] && { echo "skipped: a page of nobody's needs root"; continue; }
  what="umask $umask, $page $owner's mode $mode"
  earlier_run A:50 B:50
  chmod "$mode" "$RUN/$page"
  [[ $owner == nobody ]] && chown nobody "$RUN/$page"
  gen_data A:80 B:80
  start_program SHELL="$WORK/sort.sh" SORT_COLUMN=$SORT_COLUMN AFTER_SORT="$WORK/after_sort.sh" \
    -- "$WORK/umask.sh" "$umask"
  wait_text 9
  keys F10
  expect_eq "$(wait_exit)" "0" "$what: exit status"
  expect_eq "$(stat -c '%u %a' "$RUN/$page")" "$(id -u) $expected" "$what: owner and mode"
  for file in "$RUN"/*.htm "$RUN/quorvel.wrk" "$RUN/quorvel.cfg"; do
    [[ $(stat -c %u "$file") == $(id -u) ]] || fail "$what: $file is not the user's"
  done
done 3<<'CASES'
022 A.htm own    600 600
077 A.htm own    644 644
022 A.htm nobody 666 644
077 A.htm nobody 666 600
022 B.htm nobody 600 644
CASES

# A batch run sorts into wrk.wrk itself: it keeps the mode of the user's own
# earlier wrk.wrk as every output does, and not that of another user's.
for row in "own 600 600" "nobody 666 644"; do
  read -r owner mode expected <<< "$row"
  [[ $owner == nobody && $(id -u) != 0 ]] && { echo "skipped: a wrk.wrk of nobody's needs root"; continue; }
  what="batch run, $owner's wrk.wrk mode $mode"
  earlier_run A:50 B:50
  chmod "$mode" "$RUN/wrk.wrk"
  [[ $owner == nobody ]] && chown nobody "$RUN/wrk.wrk"
  status=0
  (cd "$RUN" && umask 022 && setsid "$QUORVEL" --batch < /dev/null > /dev/null 2>&1) || status=$?
  expect_eq "$status" "0" "$what: exit status"
  expect_eq "$(stat -c '%u %a' "$RUN/wrk.wrk")" "$(id -u) $expected" "$what: owner and mode"
done

# A quorvel.cfg that cannot be read: the run stops before the option screen.
# A folder fails for root too, where a mode of 000 would not.
empty_run
mkdir "$RUN/quorvel.cfg"
gen_data A:10
before=$(ls -A "$RUN")
start_program SHELL="$WORK/sort.sh"
expect_eq "$(wait_exit)" "1" "unreadable settings: exit status"
expect_eq "$(row 0)" "Could not open quorvel.cfg: Is a directory" "unreadable settings: line"
expect_eq "$(row 2)" "" "unreadable settings: no option screen"
expect_eq "$(cursor)" "1 0" "unreadable settings: cursor"
expect_eq "$(ls -A "$RUN")" "$before" "unreadable settings: files"
expect_terminal_restored
finish
