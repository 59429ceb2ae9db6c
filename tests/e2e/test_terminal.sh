# The terminal around the program: too small or none, redraw on resize, no
# CPU while idle, and the terminal restored when the program is killed.
source "$(dirname "$0")/lib.sh"


# Too small: a clear message, exit 1, no file touched.
start_program 60 20 SHELL=/bin/sh
expect_eq "$(wait_exit)" "1" "small terminal: exit status"
grep -q "at least 80 columns and 24 rows" "$WORK/stderr" || fail "small terminal: message '$(cat "$WORK/stderr")'"
[[ -n "$(ls -A "$WORK/run")" ]] && fail "small terminal: files touched"

# No terminal at all.
set +e
(cd "$WORK/run" && setsid -w "$QUORVEL" </dev/null >/dev/null 2>"$WORK/stderr")
status=$?
set -e
expect_eq "$status" "1" "no terminal: exit status"
grep -q "needs a terminal" "$WORK/stderr" || fail "no terminal: message '$(cat "$WORK/stderr")'"

# A 24-row terminal is enough; a resize redraws the grid.
start_program 80 24 SHELL=/bin/sh
wait_for 9 " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!"
tm resize-window -t quorvel -x 100 -y 30
sleep 0.3
wait_for 0 "QUORVEL.EXE Vs 1.1. Only for use on VARN appended HTL file. update Jan2000."
wait_for 9 " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!"
expect_eq "$(cursor)" "8 14" "cursor after resize"

# Idle: the waiting option screen uses no CPU time.
pid=$(program_pid)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
before=$(ticks "$pid")
sleep 1
after=$(ticks "$pid")
(( after - before <= 2 )) || fail "idle option screen used $((after - before)) ticks in a second"

# SIGTERM: the terminal is given back in its normal mode, status 143.
kill -TERM "$pid"
expect_eq "$(wait_exit)" "143" "SIGTERM: exit status"
expect_terminal_restored

# SIGHUP, as when the terminal window is closed: the same, status 129.
start_program SHELL=/bin/sh
wait_text 9
kill -HUP "$(program_pid)"
expect_eq "$(wait_exit)" "129" "SIGHUP: exit status"
expect_terminal_restored
finish
