# Signals from outside: each one that ends the program gives the terminal back
# exactly as it was, also while the user's shell owns it, and ends with
# 128 + its number; a stop gives the terminal back and a continue takes it
# again and repaints.
source "$(dirname "$0")/lib.sh"

pane_mode() { stty -a -F "$(tm display -p -t "$PANE" '#{pane_tty}')"; }
process_state() { awk '{print $3}' "/proc/$1/stat" 2>/dev/null; }
fresh_folder() {
  rm -rf "$WORK/run" "$WORK/home"
  mkdir -p "$WORK/run" "$WORK/home"
  cp "$HERE/../fixtures/letters.htl" "$WORK/run/quorvel.htl"
}

# On the option screen: every signal that ends a program, with its status.
for sig in TERM HUP INT QUIT USR1 USR2 ALRM VTALRM PROF XCPU IO RTMIN; do
  fresh_folder
  start_program SHELL=/bin/sh
  wait_text 9
  kill -s "$sig" "$(program_pid)"
  expect_eq "$(wait_exit)" "$((128 + $(kill -l "$sig")))" "SIG$sig on the option screen: exit status"
  expect_terminal_as_before "SIG$sig on the option screen"
  [[ -n "$(ls -A "$WORK/run" | grep -v '^quorvel.htl$')" ]] && fail "SIG$sig: files left: $(ls "$WORK/run")"
done

# Ctrl-C and Ctrl-\ typed on the option screen are keys like any other.
fresh_folder
start_program SHELL=/bin/sh
wait_text 9
keys C-c 'C-\'
sleep 0.2
[[ -f "$WORK/status" ]] && fail "Ctrl-C on the option screen ended the program"
keys Escape
expect_eq "$(wait_exit)" "0" "Esc after Ctrl-C: exit status"

# While the user's shell, or a job it runs, owns the terminal: both are hung
# up, the terminal's foreground comes back, and the terminal is as it was.
# bash passes a hang-up on to its jobs, dash does not; started from a shell
# with job control the program has a group of its own, started from a script
# it shares the script's.
JOB="sh -c 'echo \$\$ > job.pid; exec sleep 300'"
while read -r sig shell job launcher <&3; do
  what="SIG$sig, $shell, a job: $job, started from $launcher"
  fresh_folder
  JOB_CONTROL=${launcher/a-script/} start_program "SHELL=/bin/$shell" "HOME=$WORK/home"
  wait_text 9
  pid=$(program_pid)
  keys F10
  wait_prompt
  if [[ $job == yes ]]; then
    type_text "$JOB"
    keys Enter
    for i in $(seq 1 100); do [[ -s "$WORK/run/job.pid" ]] && break; sleep 0.02; done
  fi
  kill -s "$sig" "$pid"
  expect_eq "$(wait_exit)" "$((128 + $(kill -l "$sig")))" "$what: exit status"
  expect_terminal_as_before "$what"
done 3<<'CASES'
TERM bash no  job-control
HUP  bash yes job-control
TERM dash yes job-control
HUP  dash no  job-control
TERM bash yes a-script
HUP  dash yes a-script
CASES

# SIGTSTP gives the terminal back in its normal mode and stops; SIGCONT takes
# it again and repaints what was written over the screen meanwhile.
fresh_folder
start_program SHELL=/bin/sh
wait_text 9
pid=$(program_pid)
kill -TSTP "$pid"
for i in $(seq 1 100); do [[ $(process_state "$pid") == T ]] && break; sleep 0.02; done
expect_eq "$(process_state "$pid")" "T" "SIGTSTP: the program stopped"
pane_mode | grep -q ' icanon' || fail "SIGTSTP: terminal left raw: $(pane_mode)"
printf 'written while stopped\033[2J' > "$(tm display -p -t "$PANE" '#{pane_tty}')"
kill -CONT "$pid"
wait_for 0 "QUORVEL.EXE Vs 1.1. Only for use on VARN appended HTL file. update Jan2000."
expect_screen "$GOLDEN/option_screen_defaults.txt"
pane_mode | grep -q -- '-icanon' || fail "SIGCONT: terminal not raw again: $(pane_mode)"
keys F1
wait_for 9 " [F1]Compress=Yes  [F3]File Type=Large File                 [F10]Do it!"
keys Escape
expect_eq "$(wait_exit)" "0" "Esc after SIGCONT: exit status"
expect_terminal_as_before "SIGTSTP then SIGCONT"
finish
