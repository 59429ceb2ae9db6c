# Alt+1 ... Alt+0 stand for F1 ... F10 where a desktop terminal keeps the
# function keys for itself; F1 and F10 themselves still work.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run"
cp "$HERE/../fixtures/letters.htl" "$WORK/run/quorvel.htl"
start_program SHELL=/bin/sh
wait_for 9 " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!"
keys M-1
wait_for 9 " [F1]Compress=Yes  [F3]File Type=Large File                 [F10]Do it!"
keys F1
wait_for 9 " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!"
keys M-3 M-5
wait_for 9 " [F1]Compress=No   [F3]File Type=Alpha(a-z)  [F5] :FULL     [F10]Do it!"
keys M-9 M-9 M-8
wait_for 7 "Bottom Selector: 11 (F8/F9).    Escape = QUIT (No action taken)."
# A digit typed on its own is a target character, not a function key.
type_text '7'
wait_for 8 "Link TARGET : 7                (Leave BLANK for current page)."

keys M-0
wait_for 9 "working out longest line and formatting ready for sort.     [F10]Do it!"
wait_for 11 "SORT Character position = 28"
sort_in_shell 28
expect_eq "$(wait_exit)" "0" "exit status after Alt+0"
expect_eq "$(od -An -tx1 "$WORK/run/quorvel.cfg" | tr -d ' \n')" \
  "0b00000001000100010037" "settings chosen with Alt+digits"
[[ -e "$WORK/run/A.htm" ]] || fail "Alt+0 made no page"

# F10 itself still starts a run.
start_program SHELL=/bin/sh
wait_for 9 " [F1]Compress=No   [F3]File Type=Alpha(a-z)  [F5] :FULL     [F10]Do it!"
keys F10
wait_for 10 "SORT Character position = 28"
sort_in_shell 28
expect_eq "$(wait_exit)" "0" "exit status after F10"
finish
