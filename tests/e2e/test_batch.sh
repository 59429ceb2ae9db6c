# quorvel --batch against the full-screen run: the same files byte for byte,
# no terminal needed, a failing sort, the program's own sort (no sort on PATH,
# the bytes of GNU sort, its temporary files gone after a signal), and flags
# that leave quorvel.cfg alone.
source "$(dirname "$0")/lib.sh"

# The example data, with enough B entries for a bottom bar and a second title
# above Z (counted under Z, written on Z.htm).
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
Sorting quorvel.wrk into wrk.wrk from column 28" "sort lines on standard error"
expect_eq "$(tail -n 2 "$WORK/flags.err")" "ABDZ
All index HTML files created. Thank you." "last lines on standard error"

# --quiet, as cron runs it: nothing at all when the run completes, the same
# files; the one line the run stops on when it fails, and the same status.
make_data "$WORK/quiet"
status=0
batch "$WORK/quiet" --quiet --letter-pages --bar full --compress --target main --bottom 12 ||
  status=$?
expect_eq "$status" "0" "exit status of a quiet batch run"
expect_eq "$(cat "$WORK/quiet.err")" "" "standard error of a quiet run that completes"
diff -r -x quorvel.cfg "$WORK/flags" "$WORK/quiet" >&2 || fail "a quiet run's files differ"
mkdir -p "$WORK/quiet-empty"
status=0
batch "$WORK/quiet-empty" --quiet || status=$?
expect_eq "$status" "1" "exit status of a quiet run without data"
expect_eq "$(cat "$WORK/quiet-empty.err")" \
  "quorvel: QUORVEL.HTL file not present in this directory !" "a quiet run's failure line"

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
# descriptors 0-2, where the screen's lines would be written into them. The
# same files as with the streams open.
for closed in 2 "1 2" "0 1 2"; do
  rm -rf "$WORK/closed"
  make_data "$WORK/closed"
  cp "$WORK/run/quorvel.cfg" "$WORK/closed/quorvel.cfg"
  status=0
  (cd "$WORK/closed" && bash -c 'for fd in $1; do eval "exec $fd>&-"; done; shift; exec "$@"' \
    _ "$closed" setsid "$QUORVEL" --batch) || status=$?
  expect_eq "$status" "0" "streams $closed closed: exit status"
  diff -r "$WORK/run" "$WORK/closed" >&2 || fail "streams $closed closed: the files differ"
done

# The full-screen run refuses to start without a terminal; the batch run did not need one.
status=0
(cd "$WORK/override" && setsid "$QUORVEL" < /dev/null > /dev/null 2> "$WORK/noterm.err") || status=$?
expect_eq "$status" "1" "full-screen run without a terminal"
grep -q ' (for a run without one: quorvel --batch)$' "$WORK/noterm.err" ||
  fail "no terminal: the refusal does not point to --batch: $(cat "$WORK/noterm.err")"

# A sort that cannot write wrk.wrk (a folder has the name): said, exit 1, the
# earlier pages left as they were, nothing of the sort left.
cp -r "$WORK/run" "$WORK/failing"
rm "$WORK/failing/wrk.wrk"
mkdir "$WORK/failing/wrk.wrk"
status=0
(cd "$WORK/failing" && setsid "$QUORVEL" --batch < /dev/null > /dev/null 2> "$WORK/failing.err") ||
  status=$?
expect_eq "$status" "1" "exit status when the sort fails"
expect_eq "$(tail -n 1 "$WORK/failing.err")" "quorvel: Could not create wrk.wrk: Is a directory" \
  "failed sort line"
grep -q "Utility QUORVEL.EXE" "$WORK/failing.err" && fail "the final phase ran after a failed sort"
for page in A.htm B.htm D.htm quorvel.cfg; do
  cmp -s "$WORK/run/$page" "$WORK/failing/$page" || fail "$page changed after a failed sort"
done
expect_eq "$(ls -A "$WORK/failing" | grep -v -x -e '[ABDZabdz].htm' -e 'quorvel.*' -e wrk.wrk |
  tr '\n' ' ')" "" "files left by a failed sort"

# A work file larger than the sort's memory: wrk.wrk has the bytes of GNU
# sort, with no sort on PATH at all.
dir="$WORK/large"
mkdir -p "$dir"
awk 'BEGIN { srand(7); for (i = 0; i < 400000; i++)
  printf "<a href=\"u%d.htm\">%c%c word %d</a><br>%s\n", i, 65 + int(rand() * 58),
    97 + int(rand() * 26), int(rand() * 300), (i % 3 ? "" : "\r") }' > "$dir/quorvel.htl"
status=0
SETSID=$(command -v setsid)
(cd "$dir" && PATH="$WORK/nowhere" "$SETSID" "$QUORVEL" --batch --letter-pages < /dev/null \
  > /dev/null 2> "$WORK/large.err") || status=$?
expect_eq "$status" "0" "large work file without sort on PATH: exit status"
column=$(sed -n 's/^Sorting quorvel.wrk into wrk.wrk from column //p' "$WORK/large.err")
LC_ALL=C sort -s -k1."$column" "$dir/quorvel.wrk" | cmp -s - "$dir/wrk.wrk" ||
  fail "large work file: wrk.wrk differs from LC_ALL=C sort -s -k1.$column"
[[ -e "$dir/A.htm" ]] || fail "large work file: no pages"
expect_eq "$(ls -A "$dir" | grep '^\.' | tr '\n' ' ')" "" "large work file: temporary files left"

# A signal while the work file is being sorted (its runs in a temporary file)
# ends the run: 128 + the signal's number, no page, no temporary file left.
# On one thread and with more lines, the sort lasts long enough for the signal
# to come while the runs are there.
awk 'BEGIN { srand(8); for (i = 0; i < 1500000; i++)
  printf "<a href=\"u%d.htm\">%c word %d</a><br>\n", i, 65 + int(rand() * 58), i }' \
  > "$dir/quorvel.htl"
for sig in TERM HUP; do
  rm -f "$dir"/*.htm "$dir/wrk.wrk"
  (cd "$dir" && QUORVEL_THREADS=1 exec "$SETSID" "$QUORVEL" --batch --letter-pages < /dev/null \
    > /dev/null 2> /dev/null) &
  runner=$!
  seen=""
  for _ in $(seq 1 200000); do
    if compgen -G "$dir/.wrk.wrk.runs.*" > /dev/null; then seen=yes; break; fi
    kill -0 "$runner" 2> /dev/null || break
  done
  [[ -n $seen ]] || fail "SIG$sig: the run's sort never spilled its runs"
  kill -s "$sig" "$runner"
  status=0
  wait "$runner" || status=$?
  expect_eq "$status" "$((128 + $(kill -l "$sig")))" "SIG$sig during the sort: exit status"
  expect_eq "$(ls -A "$dir" | tr '\n' ' ')" "quorvel.htl quorvel.wrk " \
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

finish
