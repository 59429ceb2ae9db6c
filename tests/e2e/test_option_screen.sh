# The option screen as drawn at start, its keys, Esc, and what is left after.
source "$(dirname "$0")/lib.sh"

start_program SHELL=/bin/sh
wait_for 0 "QUORVEL.EXE Vs 1.1. Only for use on VARN appended HTL file. update Jan2000."
expect_screen "$GOLDEN/option_screen_defaults.txt"
expect_eq "$(cursor)" "8 14" "cursor at start"

# F9 and F8 with their bounds; F3 twice restores row 9.
keys F9 F9
wait_for 7 "Bottom Selector: 12 (F8/F9).    Escape = QUIT (No action taken)."
keys F8 F8 F8
wait_for 7 "Bottom Selector: 10 (F8/F9).    Escape = QUIT (No action taken)."
keys F3
wait_for 9 " [F1]Compress=No   [F3]File Type=Alpha(a-z)  [F5] as-is     [F10]Do it!"
keys F5 F1
wait_for 9 " [F1]Compress=Yes  [F3]File Type=Alpha(a-z)  [F5] :FULL     [F10]Do it!"
keys F3
wait_for 9 " [F1]Compress=Yes  [F3]File Type=Large File                 [F10]Do it!"
# Back to letter pages: the bar mode kept through the detour is shown again.
keys F3
wait_for 9 " [F1]Compress=Yes  [F3]File Type=Alpha(a-z)  [F5] :FULL     [F10]Do it!"
keys F3
wait_for 9 " [F1]Compress=Yes  [F3]File Type=Large File                 [F10]Do it!"

# Typing, a double quote, Backspace, and the 17th character ignored.
type_text 'ma"n'
wait_for 8 'Link TARGET : ma"n             (Leave BLANK for current page).'
expect_eq "$(cursor)" "8 18" "cursor after typing"
keys BSpace BSpace
wait_for 8 'Link TARGET : ma               (Leave BLANK for current page).'
expect_eq "$(cursor)" "8 16" "cursor after Backspace"
type_text 'abcdefghijklmnopqrs'
wait_for 8 'Link TARGET : maabcdefghijklmn (Leave BLANK for current page).'
expect_eq "$(cursor)" "8 30" "cursor at the 16th place"

# Ctrl-C is a key like any other: ignored.
keys C-c
keys Escape
status=$(wait_exit)
expect_eq "$status" "0" "exit status after Esc"
wait_for 9 "QUIT requested.... No action taken.rge File                 [F10]Do it!"
expect_eq "$(cursor)" "14 0" "cursor after the program ended"
wait_for 0 "QUORVEL.EXE Vs 1.1. Only for use on VARN appended HTL file. update Jan2000."
expect_terminal_restored
[[ -e "$WORK/run/quorvel.cfg" ]] && fail "Esc wrote quorvel.cfg"
[[ -n "$(ls -A "$WORK/run")" ]] && fail "Esc left files: $(ls -A "$WORK/run")"

# Esc as the first key: the line on row 10, the rest of the screen as drawn.
start_program SHELL=/bin/sh
wait_for 0 "QUORVEL.EXE Vs 1.1. Only for use on VARN appended HTL file. update Jan2000."
keys Escape
expect_eq "$(wait_exit)" "0" "first-key Esc: exit status"
expect_screen "$GOLDEN/option_screen_quit.txt"
expect_eq "$(cursor)" "14 0" "first-key Esc: cursor"
finish
