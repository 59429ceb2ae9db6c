# What the terminal's description makes of the screen: padding honoured and
# never shown, the common sequences for a terminal without a description, and
# a terminal that cannot move its cursor refused before any file is touched.
source "$(dirname "$0")/lib.sh"

for term in TERM=xterm TERM=vt100 TERM=vt102 TERM=no-such-terminal "-u TERM"; do
  rm -rf "$WORK/run"
  start_program $term SHELL=/bin/sh
  wait_for 0 "QUORVEL.EXE Vs 1.1. Only for use on VARN appended HTL file. update Jan2000."
  expect_screen "$GOLDEN/option_screen_defaults.txt"
  expect_eq "$(cursor)" "8 14" "$term: cursor"
  keys F1
  wait_for 9 " [F1]Compress=Yes  [F3]File Type=Large File                 [F10]Do it!"
  keys Escape
  expect_eq "$(wait_exit)" "0" "$term: exit status"
  expect_terminal_as_before "$term"
done

# A terminal that cannot move its cursor is refused like a small one.
rm -rf "$WORK/run"
start_program TERM=dumb SHELL=/bin/sh
expect_eq "$(wait_exit)" "1" "TERM=dumb: exit status"
expect_eq "$(cat "$WORK/stderr")" "quorvel: needs a terminal that can move its cursor; TERM=dumb cannot" \
  "TERM=dumb: message"
[[ -n "$(ls -A "$WORK/run")" ]] && fail "TERM=dumb: files touched"
expect_terminal_as_before "TERM=dumb"
finish
