# Helpers for the end-to-end tests: each test runs the real program in its own
# tmux server at 80x25 and reads the screen as the user sees it.
set -euo pipefail

QUORVEL=$(realpath "$1")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GOLDEN="$HERE/../golden"
WORK=$(mktemp -d /tmp/quorvel-e2e-XXXXXX)
SOCKET="$WORK/.tmux"
PANE=quorvel:0.0
FAILURES=0

tm() { tmux -S "$SOCKET" -f /dev/null "$@"; }

cleanup() {
  tm kill-server 2>/dev/null || true
  # A program or shell the server hung up may still be writing its last file.
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$WORK" 2>/dev/null || { sleep 0.5; rm -rf "$WORK"; }
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

# start_program [WIDTH HEIGHT] [ENV=VALUE ...] [-- WRAPPER_PREFIX]
# Starts the program in $WORK/run; its exit status lands in $WORK/status, the
# terminal's mode after it ended in $WORK/stty, and `stty -g` before and after
# in $WORK/stty-g.before and $WORK/stty-g.after, the processes still on the
# terminal when it ended in $WORK/left-running, and the terminal's foreground
# group and the launcher's in $WORK/foreground. With JOB_CONTROL=1 the launch
# script runs it as an interactive shell runs a command: in a process group of
# its own in the terminal's foreground.
start_program() {
  local width=80 height=25
  if [[ ${1:-} =~ ^[0-9]+$ ]]; then width=$1 height=$2; shift 2; fi
  local prefix=""
  local envs=()
  while [[ $# -gt 0 ]]; do
    if [[ $1 == -- ]]; then shift; prefix="$*"; break; fi
    envs+=("$1"); shift
  done
  tm kill-server 2>/dev/null || true
  # A server told to end may still take a client for a moment, then leave it
  # with "server exited unexpectedly": each program gets a server of its own.
  STARTS=$((${STARTS:-0} + 1))
  SOCKET="$WORK/.tmux.$STARTS"
  rm -f "$WORK/status" "$WORK/stty" "$WORK"/stty-g.* "$WORK/left-running" "$WORK/foreground"
  mkdir -p "$WORK/run"
  cat > "$WORK/launch.sh" <<LAUNCH
${JOB_CONTROL:+set -m}
cd "$WORK/run"
stty -g > "$WORK/stty-g.before" 2>&1
$prefix env ${envs[*]:-} "$QUORVEL" 2>"$WORK/stderr"
echo \$? > "$WORK/status.tmp"
${JOB_CONTROL:+set +m}
stty -a > "$WORK/stty" 2>&1
stty -g > "$WORK/stty-g.after" 2>&1
ps -o stat=,pid=,args= -t "\$(tty)" | grep -v -e "launch.sh" -e "ps -o" -e "^ *Z" > "$WORK/left-running"
ps -o tpgid=,pgid= -p \$\$ > "$WORK/foreground"
mv "$WORK/status.tmp" "$WORK/status"
LAUNCH
  # One command list: the options hold before the server can see the pane
  # end, even for a program that exits at once.
  tm new-session -d -s quorvel -x "$width" -y "$height" "bash $WORK/launch.sh" \; \
    set-option -g remain-on-exit on \; set-option -g remain-on-exit-format ""
  tm resize-window -t quorvel -x "$width" -y "$height"
}

# start_shell: an interactive bash at 80x25 in $WORK/run, with its prompt
# "$ " and nothing of the caller's environment but TERM and PATH, from which a
# test runs the program as a user does (`run_from_shell`).
start_shell() {
  tm kill-server 2>/dev/null || true
  STARTS=$((${STARTS:-0} + 1))
  SOCKET="$WORK/.tmux.$STARTS"
  rm -f "$WORK/status"
  mkdir -p "$WORK/run"
  cat > "$WORK/shell.sh" <<SHELL
cd "$WORK/run"
exec env -i TERM="\$TERM" PATH="\$PATH" HOME="$WORK" HISTFILE= PS1='\$ ' bash --norc --noprofile -i
SHELL
  tm new-session -d -s quorvel -x 80 -y 25 "bash $WORK/shell.sh" \; \
    set-option -g remain-on-exit on \; set-option -g remain-on-exit-format ""
  tm resize-window -t quorvel -x 80 -y 25
  wait_for 0 '$'
}

# run_from_shell [ENV=VALUE ...]: types the program's command line at the
# shell's prompt; the program's exit status lands in $WORK/status.
run_from_shell() {
  type_text "$* $QUORVEL; echo \$? > $WORK/status"
  keys Enter
}

# The pid of the program started in the pane.
program_pid() { pgrep -P "$(tm display -p -t "$PANE" '#{pane_pid}')" | head -n 1; }

screen() { tm capture-pane -p -t "$PANE"; }
row() { screen | sed -n "$(($1 + 1))p" | sed 's/ *$//'; }
cursor() { tm display -p -t "$PANE" '#{cursor_y} #{cursor_x}'; }

# wait_for ROW TEXT: waits until row ROW reads TEXT (trailing blanks aside).
wait_for() {
  local i
  for i in $(seq 1 200); do
    [[ "$(row "$1")" == "$2" ]] && return 0
    sleep 0.025
  done
  fail "row $1 is '$(row "$1")', expected '$2'"
  screen >&2
  return 1
}

# wait_text ROW: waits until something is shown on row ROW.
wait_text() {
  local i
  for i in $(seq 1 200); do
    [[ -n "$(row "$1")" ]] && return 0
    sleep 0.025
  done
  fail "row $1 stays empty"
  return 1
}

# keys KEY...: sends each key on its own, with a pause longer than the
# program's Esc delay, so that a lone Escape is not taken for a sequence.
keys() {
  local key
  for key in "$@"; do
    tm send-keys -t "$PANE" "$key"
    sleep 0.08
  done
}
type_text() { tm send-keys -t "$PANE" -l "$1"; sleep 0.08; }

wait_exit() {
  local i
  for i in $(seq 1 400); do
    [[ -f "$WORK/status" ]] && { cat "$WORK/status"; return 0; }
    # A dead pane whose SIGCHLD was missed: remind the server.
    (( i % 40 == 0 )) && kill -CHLD "$(tm display -p '#{pid}')" 2>/dev/null || true
    sleep 0.025
  done
  echo timeout
}

# wait_prompt: until the shell's prompt stands at row 14 with the cursor after it.
wait_prompt() {
  local i
  for i in $(seq 1 200); do
    [[ "$(cursor)" =~ ^14\ [1-9] && "$(row 14)" =~ [\$#]( |$) ]] && return 0
    sleep 0.025
  done
  fail "no prompt on row 14"
  screen >&2
  return 1
}

# sort_in_shell N: at the shell's prompt, the user's sort on column N, then exit.
sort_in_shell() {
  wait_text 14
  type_text "LC_ALL=C sort -s -k1.$1 quorvel.wrk > wrk.wrk"
  keys Enter
  type_text 'exit'
  keys Enter
}

expect_eq() {
  if [[ "$1" != "$2" ]]; then fail "$3: got '$1', expected '$2'"; fi
}

# expect_screen FILE: the whole screen against an expected 25-line text file.
expect_screen() {
  if ! diff <(screen | sed 's/ *$//') "$1" >&2; then fail "screen differs from $(basename "$1")"; fi
}

expect_terminal_restored() {
  if ! grep -q ' icanon' "$WORK/stty" || ! grep -q ' echo ' "$WORK/stty"; then
    fail "terminal left in raw mode: $(cat "$WORK/stty")"
  fi
}

# expect_terminal_as_before WHAT: the terminal as it was before the program
# started: every setting the same, nothing the program started still running
# on it, and the launcher's group in its foreground (under JOB_CONTROL the
# launcher takes it back itself, as an interactive shell does).
expect_terminal_as_before() {
  if ! cmp -s "$WORK/stty-g.before" "$WORK/stty-g.after"; then
    fail "$1: terminal settings changed: $(cat "$WORK/stty-g.before") -> $(cat "$WORK/stty-g.after")"
  fi
  if [[ -s "$WORK/left-running" ]]; then
    fail "$1: left running on the terminal: $(cat "$WORK/left-running")"
  fi
  local front group
  read -r front group < "$WORK/foreground"
  [[ $front == "$group" ]] || fail "$1: the terminal's foreground is group $front, not $group"
}

finish() {
  if [[ $FAILURES -gt 0 ]]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
