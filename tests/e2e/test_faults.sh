# A fault (SIGSEGV, SIGABRT) gives the terminal back before the program dies
# of it: run from a real shell, that shell then has its echo and line editing,
# says the fault's status and prints its prompt under the program's screen;
# the user's shell of a hand-off is hung up and no hidden file is left.
source "$(dirname "$0")/lib.sh"

# No core files: the limit holds for the tmux server started below, and so for
# the shell in its pane and everything run there.
ulimit -c 0

OPTIONS_ROW=" [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!"
LETTER_PAGES='\x0a\x00\x00\x00\x01\x00\x00\x00\x00\x00'

fresh_folder() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp "$HERE/../fixtures/letters.htl" "$WORK/run/quorvel.htl"
}

# The program's pid, under strace when it was started through it.
quorvel_pid() {
  local pid
  pid=$(program_pid)
  [[ $(ps -o comm= -p "$pid") == strace ]] && pid=$(pgrep -P "$pid")
  echo "$pid"
}

rows_up_to() { screen | head -n $(($1 + 1)) | sed 's/ *$//'; }

# expect_given_back WHAT STATUS [LAST_ROW ROWS]: the run ended with STATUS as
# the shell tells it; the shell's prompt came on a row under LAST_ROW, and
# rows 0..LAST_ROW still read ROWS; stty in that shell shows its echo and
# line editing back; nothing the program started is left on the terminal and
# no hidden file in the folder.
expect_given_back() {
  local what=$1 status=$2 last=${3:-} rows=${4:-} y x i
  expect_eq "$(wait_exit)" "$status" "$what: exit status"
  for i in $(seq 1 400); do
    read -r y x <<< "$(cursor)"
    [[ $x == 2 && "$(row "$y")" == '$' ]] && break
    sleep 0.025
  done
  [[ $x == 2 && "$(row "$y")" == '$' ]] || { fail "$what: no prompt at the cursor"; screen >&2; }
  if [[ -n $last ]]; then
    ((y > last)) || { fail "$what: the prompt is on row $y, not under row $last"; screen >&2; }
    expect_eq "$(rows_up_to "$last")" "$rows" "$what: the program's rows"
  fi
  rm -f "$WORK/stty"
  type_text "stty -a > $WORK/stty.tmp; mv $WORK/stty.tmp $WORK/stty"
  keys Enter
  for i in $(seq 1 200); do [[ -s $WORK/stty ]] && break; sleep 0.025; done
  expect_terminal_restored
  local left
  left=$(ps -o stat=,args= -t "$(tm display -p -t "$PANE" '#{pane_tty}')" |
    grep -v -e '^Z' -e 'bash --norc --noprofile -i' || true)
  [[ -z $left ]] || fail "$what: left running on the terminal: $left"
  left=$(ls -A "$WORK/run" | grep '^\.' || true)
  [[ -z $left ]] || fail "$what: hidden files left: $left"
}

# On the option screen, whose last line is row 9.
for sig in SEGV ABRT; do
  fresh_folder
  start_shell
  run_from_shell SHELL=/bin/sh
  wait_for 9 "$OPTIONS_ROW"
  rows=$(rows_up_to 9)
  kill -s "$sig" "$(quorvel_pid)"
  expect_given_back "SIG$sig on the option screen" "$((128 + $(kill -l "$sig")))" 9 "$rows"
done

# While the user's shell runs: it is hung up, and the prompt comes under the
# hand-off's last line (row 15) and the shell's (its prompt on row 16).
fresh_folder
start_shell
run_from_shell SHELL=/bin/sh
wait_for 9 "$OPTIONS_ROW"
keys F10
wait_prompt
type_text 'echo typed in the shell'
keys Enter
wait_for 16 '$'
rows=$(rows_up_to 16)
kill -SEGV "$(quorvel_pid)"
expect_given_back "SIGSEGV while the shell runs" 139 16 "$rows"

if command -v strace > /dev/null; then
  # A rerun's earlier work file, still being removed while the user sorts
  # (strace holds every removal back for seconds), is removed on the way out.
  fresh_folder
  start_shell
  run_from_shell SHELL=/bin/sh
  wait_for 9 "$OPTIONS_ROW"
  keys F10
  sort_in_shell 28
  expect_eq "$(wait_exit)" "0" "the earlier run: exit status"
  rm -f "$WORK/status"
  run_from_shell SHELL=/bin/sh strace -o /dev/null -f -e trace=unlink \
    -e inject=unlink:delay_enter=3000000
  wait_for 9 "$OPTIONS_ROW"
  keys F10
  wait_prompt
  [[ -n "$(ls -A "$WORK/run" | grep '^\.')" ]] || fail "the rerun's hand-off: no hidden file to remove"
  kill -SEGV "$(quorvel_pid)"
  expect_given_back "SIGSEGV while a rerun's earlier work file is removed" 139

  # Every letter page written and none in place: strace sends the fault as
  # the run makes its first second name (a link).
  fresh_folder
  printf "$LETTER_PAGES" > "$WORK/run/quorvel.cfg"
  start_shell
  run_from_shell SHELL=/bin/sh strace -o /dev/null -e trace=link \
    -e inject=link:signal=SIGSEGV:when=1
  wait_for 9 " [F1]Compress=No   [F3]File Type=Alpha(a-z)  [F5] as-is     [F10]Do it!"
  keys F10
  sort_in_shell 28
  expect_given_back "SIGSEGV before the letter pages are in place" 139
  [[ -e $WORK/run/A.htm ]] && fail "SIGSEGV before the letter pages are in place: A.htm in place"

  # A batch run has no terminal: its hidden files alone.
  fresh_folder
  status=0
  (cd "$WORK/run" && setsid strace -o /dev/null -e trace=link -e inject=link:signal=SIGSEGV:when=1 \
    "$QUORVEL" --batch --letter-pages < /dev/null > /dev/null 2> "$WORK/batch.err") 2> /dev/null ||
    status=$?
  expect_eq "$status" "139" "SIGSEGV in a batch run: exit status"
  left=$(ls -A "$WORK/run" | grep '^\.' || true)
  [[ -z $left ]] || fail "SIGSEGV in a batch run: hidden files left: $left"
else
  echo "skipped: a fault while hidden files exist needs strace"
fi
finish
