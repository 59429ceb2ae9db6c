# quorvel --batch against the full-screen run: the same files byte for byte,
# no terminal needed, a failing sort, and flags that leave quorvel.cfg alone.
source "$(dirname "$0")/lib.sh"

# The example data, with enough B entries for a bottom bar and a second title
# above Z (counted under Z, written on the D page).
make_data() {
  mkdir -p "$1"
  cp "$HERE/../fixtures/letters.htl" "$1/quorvel.htl"
  for i in $(seq 1 30); do
    printf '<a href="bun%d.htm">bun number %d</a><br>\r\n' "$i" $((31 - i)) >> "$1/quorvel.htl"
  done
  printf '<a href="e.htm">\xc3\x89clair</a>\n' >> "$1/quorvel.htl"
}

# batch DIR ARGS...: a batch run in DIR without a terminal: started by setsid
# (no controlling terminal), standard input, output and error not terminals.
batch() {
  local dir=$1
  shift
  (cd "$dir" && setsid "$QUORVEL" --batch "$@" < /dev/null > "$dir.out" 2> "$dir.err")
}

# The full-screen run, keys typed in tmux and the sort typed in the shell.
make_data "$WORK/run"
start_program SHELL=/bin/sh
wait_for 9 " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!"
keys F3 F5 F1 F9 F9
type_text 'main'
wait_for 9 " [F1]Compress=Yes  [F3]File Type=Alpha(a-z)  [F5] :FULL     [F10]Do it!"
wait_for 7 "Bottom Selector: 12 (F8/F9).    Escape = QUIT (No action taken)."
keys F10
wait_for 11 "SORT Character position = 28"
sort_in_shell 28
expect_eq "$(wait_exit)" "0" "exit status of the full-screen run"
tm kill-server
expect_eq "$(od -An -tx1 "$WORK/run/quorvel.cfg" | tr -d ' \n')" \
  "0c0002000100010004006d61696e" "settings of the full-screen run"

# The same options as flags, no quorvel.cfg: the same files, and no quorvel.cfg.
make_data "$WORK/flags"
status=0
batch "$WORK/flags" --letter-pages --bar full --compress --target main --bottom 12 || status=$?
expect_eq "$status" "0" "exit status of the batch run"
[[ -e "$WORK/flags/quorvel.cfg" ]] && fail "the batch run wrote quorvel.cfg"
diff -r -x quorvel.cfg "$WORK/run" "$WORK/flags" >&2 || fail "batch files differ from the full-screen run's"
[[ -s "$WORK/flags.out" ]] && fail "the batch run wrote to standard output"
expect_eq "$(sed -n 3,4p "$WORK/flags.err")" \
  "SORT Character position = 28
Sorting: LC_ALL=C sort -s -k1.28 quorvel.wrk > wrk.wrk" "sort lines on standard error"
expect_eq "$(tail -n 2 "$WORK/flags.err")" "ABD
All index HTML files created. Thank you." "last lines on standard error"

# The options from the full-screen run's quorvel.cfg: the same files, the file kept.
make_data "$WORK/stored"
cp "$WORK/run/quorvel.cfg" "$WORK/stored/quorvel.cfg"
touch -d '2001-01-01' "$WORK/stored/quorvel.cfg"
batch "$WORK/stored"
diff -r "$WORK/run" "$WORK/stored" >&2 || fail "batch files from quorvel.cfg differ"
[[ $(stat -c %Y "$WORK/stored/quorvel.cfg") == $(date -d 2001-01-01 +%s) ]] ||
  fail "the batch run rewrote quorvel.cfg"

# A flag overrides quorvel.cfg for this run only.
make_data "$WORK/override"
cp "$WORK/run/quorvel.cfg" "$WORK/override/quorvel.cfg"
batch "$WORK/override" --large-file --no-compress
[[ -e "$WORK/override/quorvel.htm" && ! -e "$WORK/override/A.htm" ]] || fail "--large-file ignored"
grep -q $'</a><br>\r$' "$WORK/override/quorvel.htm" || fail "--no-compress ignored"
cmp -s "$WORK/run/quorvel.cfg" "$WORK/override/quorvel.cfg" || fail "an override rewrote quorvel.cfg"

# Standard streams closed at start: the run's own files never land on
# descriptors 0-2, where the screen's lines would be written into them, and
# sort starts with all three open (on /dev/null). The same files as with the
# streams open.
mkdir -p "$WORK/notingbin"
cat > "$WORK/notingbin/sort" <<NOTING
#!/bin/sh
saw=""
for fd in 0 1 2; do
  if [ -e /proc/\$\$/fd/\$fd ]; then saw="\$saw \$fd=open"; else saw="\$saw \$fd=closed"; fi
done
echo "\$saw" > "$WORK/sort-saw"
exec $(command -v sort) "\$@"
NOTING
chmod +x "$WORK/notingbin/sort"
for closed in 2 "1 2" "0 1 2"; do
  rm -rf "$WORK/closed" "$WORK/sort-saw"
  make_data "$WORK/closed"
  cp "$WORK/run/quorvel.cfg" "$WORK/closed/quorvel.cfg"
  status=0
  (cd "$WORK/closed" && PATH="$WORK/notingbin:$PATH" \
    bash -c 'for fd in $1; do eval "exec $fd>&-"; done; shift; exec "$@"' \
    _ "$closed" setsid "$QUORVEL" --batch) || status=$?
  expect_eq "$status" "0" "streams $closed closed: exit status"
  expect_eq "$(cat "$WORK/sort-saw" 2>&1)" " 0=open 1=open 2=open" "streams $closed closed: sort's streams"
  diff -r "$WORK/run" "$WORK/closed" >&2 || fail "streams $closed closed: the files differ"
done

# The full-screen run refuses to start without a terminal; the batch run did not need one.
status=0
(cd "$WORK/override" && setsid "$QUORVEL" < /dev/null > /dev/null 2> "$WORK/noterm.err") || status=$?
expect_eq "$status" "1" "full-screen run without a terminal"

# A sort that fails: said, exit 1, the earlier pages left as they were.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\necho "<a half-sorted line"\necho "sort: cannot sort today" >&2\nexit 2\n' > "$WORK/bin/sort"
chmod +x "$WORK/bin/sort"
cp -r "$WORK/run" "$WORK/failing"
status=0
(cd "$WORK/failing" && PATH="$WORK/bin:$PATH" setsid "$QUORVEL" --batch < /dev/null \
  > /dev/null 2> "$WORK/failing.err") || status=$?
expect_eq "$status" "1" "exit status when sort fails"
grep -qx "sort: cannot sort today" "$WORK/failing.err" || fail "sort's own message not shown"
expect_eq "$(tail -n 1 "$WORK/failing.err")" "sort failed with exit status 2" "failed sort line"
grep -q "Utility QUORVEL.EXE" "$WORK/failing.err" && fail "the final phase ran after a failed sort"
for page in A.htm B.htm D.htm quorvel.cfg; do
  cmp -s "$WORK/run/$page" "$WORK/failing/$page" || fail "$page changed after a failed sort"
done
# Nothing of what the failed sort wrote is left, under wrk.wrk or another
# name (the earlier wrk.wrk sorted the work file the run replaced).
expect_eq "$(ls -A "$WORK/failing" | grep -v -x -e '[ABDabd].htm' -e 'quorvel.*' | tr '\n' ' ')" "" \
  "files left by a failed sort"


# Sorts that succeed but leave a wrk.wrk that is not this run's sorted work
# file: the checks of the final phase stop the batch run as they stop a
# full-screen one, exit 1, said, before any page is touched. Each case: a
# name, the stand-in sort's body (called as sort -s -k1.N quorvel.wrk, its
# standard output the file that becomes wrk.wrk), whether the folder holds an
# earlier run's files, and the last line on standard error. An earlier
# wrk.wrk is gone before sort starts, so a sort that writes nothing leaves an
# empty one.
bad_sorts=(
  "writes nothing|exit 0|fresh|wrk.wrk holds no complete line: the sort wrote nothing."
  "writes nothing where an earlier one was|exit 0|earlier|wrk.wrk holds no complete line: the sort wrote nothing."
  "writes another file|cat \"\$3\" > elsewhere.wrk|earlier|wrk.wrk holds no complete line: the sort wrote nothing."
  "backdates its file|cat \"\$3\"; touch -d '2 hours ago' /proc/\$\$/fd/1|earlier|wrk.wrk is older than this run's quorvel.wrk: it is not its sorted copy."
  "cuts the last line|head -c -1 \"\$3\"|earlier|wrk.wrk ends in an unfinished line: the sort was cut short."
  "sorts in reverse|LC_ALL=C exec $(command -v sort) -r \"\$@\"|earlier|wrk.wrk is out of letter order at line 4: sort with LC_ALL=C."
)
for case in "${bad_sorts[@]}"; do
  IFS='|' read -r name body folder last <<< "$case"
  dir="$WORK/bad-sort"
  rm -rf "$dir" "$WORK/badbin"
  mkdir -p "$WORK/badbin"
  printf '#!/bin/sh\n%s\n' "$body" > "$WORK/badbin/sort"
  chmod +x "$WORK/badbin/sort"
  if [[ $folder == earlier ]]; then
    cp -r "$WORK/run" "$dir"
    touch -d '1 hour ago' "$dir/wrk.wrk"
  else
    make_data "$dir"
  fi
  status=0
  (cd "$dir" && PATH="$WORK/badbin:$PATH" setsid "$QUORVEL" --batch --letter-pages \
    < /dev/null > /dev/null 2> "$dir.err") || status=$?
  expect_eq "$status" "1" "sort that $name: exit status"
  expect_eq "$(tail -n 1 "$dir.err")" "$last" "sort that $name: last line"
  if [[ $folder == earlier ]]; then
    for page in A.htm a.htm B.htm D.htm quorvel.cfg; do
      cmp -s "$WORK/run/$page" "$dir/$page" || fail "sort that $name: $page changed"
    done
  else
    for page in A.htm a.htm quorvel.htm; do
      [[ -e "$dir/$page" ]] && fail "sort that $name: $page written"
    done
  fi
done

# A signal while sort runs ends sort too, so nothing of the run goes on
# writing in the folder once it has ended: 128 + the signal's number, no
# page, no temporary file left.
mkdir -p "$WORK/waitbin"
printf '#!/bin/sh\necho $$ > "%s/sort.pid"\nwhile :; do sleep 0.02; done\n' "$WORK" \
  > "$WORK/waitbin/sort"
chmod +x "$WORK/waitbin/sort"
for sig in TERM HUP; do
  rm -rf "$WORK/signalled" "$WORK/sort.pid"
  make_data "$WORK/signalled"
  (cd "$WORK/signalled" && PATH="$WORK/waitbin:$PATH" setsid "$QUORVEL" --batch < /dev/null \
    > /dev/null 2> /dev/null) &
  runner=$!
  for _ in $(seq 1 400); do [[ -s "$WORK/sort.pid" ]] && break; sleep 0.025; done
  sort_pid=$(cat "$WORK/sort.pid" 2> /dev/null)
  [[ -n $sort_pid ]] || fail "SIG$sig: the batch run never started its sort"
  kill -s "$sig" "$(awk '{print $4}' "/proc/$sort_pid/stat")"
  status=0
  wait "$runner" || status=$?
  expect_eq "$status" "$((128 + $(kill -l "$sig")))" "SIG$sig during the sort: exit status"
  kill -0 "$sort_pid" 2> /dev/null && { fail "SIG$sig: sort still runs"; kill -KILL "$sort_pid"; }
  expect_eq "$(ls -A "$WORK/signalled" | tr '\n' ' ')" "quorvel.htl quorvel.wrk " \
    "SIG$sig during the sort: the folder"
done

# Reruns back to back, as a script makes them: each replaces the pages of the
# one before, whose blocks are freed after it has ended; none finds the folder
# in use, and soon nothing holds a file of the folder, replaced or not.
dir="$WORK/reruns"
mkdir -p "$dir"
awk 'BEGIN { for (i = 0; i < 60000; i++)
  printf "<a href=\"u%d.htm\">%c word %d</a><br>\n", i, 97 + i % 26, i }' > "$dir/quorvel.htl"
for run in 1 2 3 4 5 6; do
  status=0
  (cd "$dir" && setsid "$QUORVEL" --batch --letter-pages < /dev/null > /dev/null \
    2> "$WORK/reruns.err") || status=$?
  expect_eq "$status" "0" "rerun $run: exit status"
  [[ $status == 0 ]] || cat "$WORK/reruns.err" >&2
done
cmp -s "$dir/A.htm" "$dir/a.htm" || fail "reruns: A.htm and a.htm differ"
holders() { find /proc/[0-9]*/fd /proc/[0-9]*/cwd -maxdepth 1 -lname "$dir*" 2> /dev/null; }
for _ in $(seq 1 200); do [[ -z $(holders) ]] && break; sleep 0.01; done
expect_eq "$(holders)" "" "reruns: processes still holding the folder"

# No sort at all on PATH.
make_data "$WORK/nosort"
status=0
SETSID=$(command -v setsid)
(cd "$WORK/nosort" && PATH="$WORK/nowhere" "$SETSID" "$QUORVEL" --batch < /dev/null \
  > /dev/null 2> "$WORK/nosort.err") || status=$?
expect_eq "$status" "1" "exit status without sort"
expect_eq "$(tail -n 1 "$WORK/nosort.err")" "Could not start sort: No such file or directory" \
  "missing sort line"
[[ -e "$WORK/nosort/quorvel.htm" ]] && fail "a page was written without sort"
finish
