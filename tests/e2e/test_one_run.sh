# One run per folder: a second quorvel started while the first shows its
# option screen, or from the first one's shell, or while a batch run works,
# says so in one line and exits 1 without touching the terminal or a file;
# the first goes on undisturbed.
source "$(dirname "$0")/lib.sh"

REFUSED="quorvel: another quorvel run is using this folder; wait until it has ended."

rm -rf "$WORK/run"
mkdir -p "$WORK/run"
cp "$HERE/../fixtures/letters.htl" "$WORK/run/quorvel.htl"
start_program SHELL=/bin/sh
wait_for 9 " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!"
first_screen=$(screen)
first_cursor=$(cursor)
folder_state() { stat -c '%y' "$WORK/run"; ls -lA --time-style=full-iso "$WORK/run"; }
files_before=$(folder_state)

# The second run in a window of its own, on a terminal of its own.
SECOND=quorvel:1.0
tm new-window -d -t quorvel:1 "cd '$WORK/run' && env SHELL=/bin/sh '$QUORVEL'; echo \$? > '$WORK/status2'"
for _ in $(seq 1 200); do [[ -f "$WORK/status2" ]] && break; sleep 0.025; done
expect_eq "$(cat "$WORK/status2" 2>/dev/null)" "1" "second run: exit status"
second_rows=$(tm capture-pane -p -t "$SECOND" | sed 's/ *$//' | grep -v '^$' || true)
expect_eq "$second_rows" "$REFUSED" "second run: its terminal"
expect_eq "$(tm display -p -t "$SECOND" '#{cursor_y} #{cursor_x}')" "1 0" "second run: cursor"
expect_eq "$(folder_state)" "$files_before" "second run: the folder"
expect_eq "$(screen)" "$first_screen" "first run: its screen"
expect_eq "$(cursor)" "$first_cursor" "first run: its cursor"

# A batch run is refused the same way, before it reads or writes a file; an
# import, which writes to its standard output alone, is not.
status=0
(cd "$WORK/run" && setsid "$QUORVEL" --batch < /dev/null > "$WORK/batch.out" 2> "$WORK/batch.err") \
  || status=$?
expect_eq "$status" "1" "batch run: exit status"
expect_eq "$(cat "$WORK/batch.err")" "$REFUSED" "batch run: standard error"
[[ -s "$WORK/batch.out" ]] && fail "batch run: wrote to standard output"
expect_eq "$(folder_state)" "$files_before" "batch run: the folder"
status=0
(cd "$WORK/run" && setsid "$QUORVEL" --import quorvel.htl < /dev/null > "$WORK/import.out" \
  2> /dev/null) || status=$?
expect_eq "$status" "0" "import: exit status"
grep -q '^<a href="' "$WORK/import.out" || fail "import: no data file written"
expect_eq "$(screen)" "$first_screen" "first run: its screen after the batch run and the import"

# The first run's shell holds no descriptor of the lock, yet a run started
# from it is refused too.
keys F10
wait_for 15 "When finished...type EXIT and press ENTER to continue."
wait_text 14
type_text "ls -l /proc/\$\$/fd > fds.txt; '$QUORVEL' 2> nested.txt; echo \$? >> nested.txt"
keys Enter
for _ in $(seq 1 200); do [[ $(wc -l < "$WORK/run/nested.txt" 2>/dev/null) == 2 ]] && break; sleep 0.025; done
expect_eq "$(cat "$WORK/run/nested.txt")" "$REFUSED"$'\n'"1" "run from the shell"
grep -q "$WORK/run\$" "$WORK/run/fds.txt" && fail "the shell holds the folder open: $(cat "$WORK/run/fds.txt")"
grep -q /dev/ "$WORK/run/fds.txt" || fail "no descriptors listed: $(cat "$WORK/run/fds.txt")"
type_text 'LC_ALL=C sort -s -k1.28 quorvel.wrk > wrk.wrk'
keys Enter
type_text 'exit'
keys Enter
expect_eq "$(wait_exit)" "0" "first run: exit status"
expect_terminal_restored

# Once it has ended, the folder is free again.
start_program SHELL=/bin/sh
wait_text 9
keys Escape
expect_eq "$(wait_exit)" "0" "a later run: exit status"

# A batch run holds the folder until it ends: here it is stopped (SIGSTOP)
# once it has begun, over data large enough that it cannot end first, and a
# run started meanwhile is refused.
mkdir -p "$WORK/held"
awk 'BEGIN { for (i = 0; i < 1500000; i++)
  printf "<a href=\"u%d.htm\">%c word %d</a><br>\n", i, 65 + i % 58, i }' > "$WORK/held/quorvel.htl"
(cd "$WORK/held" && QUORVEL_THREADS=1 exec setsid "$QUORVEL" --batch < /dev/null > /dev/null \
  2> "$WORK/holder.err") &
holder=$!
for _ in $(seq 1 400); do [[ -s "$WORK/holder.err" ]] && break; sleep 0.005; done
kill -STOP "$holder"
grep -q "Thank you" "$WORK/holder.err" && fail "the holding batch run ended before it was stopped"
status=0
(cd "$WORK/held" && setsid "$QUORVEL" --batch < /dev/null > /dev/null 2> "$WORK/batch2.err") \
  || status=$?
expect_eq "$status" "1" "run during a batch run: exit status"
expect_eq "$(cat "$WORK/batch2.err")" "$REFUSED" "run during a batch run: standard error"
kill -CONT "$holder"
status=0
wait "$holder" || status=$?
expect_eq "$status" "0" "the holding batch run: exit status"
finish
