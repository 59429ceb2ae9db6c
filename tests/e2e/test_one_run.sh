# One run per folder: a second quorvel started while the first shows its
# option screen, or from the first one's shell, says so in one line and exits
# 1 without touching the terminal or a file; the first goes on undisturbed.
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
finish
