# The hand-off to the user's shell: what it is given (the sort column, the
# terminal on its standard streams), keys typed before it starts kept from
# it.
source "$(dirname "$0")/lib.sh"

fresh_folder() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp "$HERE/../fixtures/letters.htl" "$WORK/run/quorvel.htl"
}

# A shell that notes what it was given and sorts as the notice says.
cat > "$WORK/noting-shell" <<SHELL
#!/bin/sh
saw="column=\$QUORVEL_SORT_COLUMN"
for fd in 0 1 2; do
  if [ -t \$fd ]; then saw="\$saw \$fd=terminal"; else saw="\$saw \$fd=not a terminal"; fi
done
echo "\$saw" > "$WORK/shell-saw"
LC_ALL=C sort -s -k1.\$QUORVEL_SORT_COLUMN quorvel.wrk > wrk.wrk
SHELL
chmod +x "$WORK/noting-shell"
# Runs a command with the standard streams named (0, 1, 2) closed.
cat > "$WORK/closed" <<'CLOSED'
#!/bin/bash
for fd in $1; do eval "exec $fd<&-"; done
shift
exec "$@"
CLOSED

for closed in "" 0 "0 1 2"; do
  what="standard streams closed at start: ${closed:-none}"
  fresh_folder
  start_program "SHELL=$WORK/noting-shell" -- bash "$WORK/closed" "'$closed'"
  wait_text 9
  keys F10
  expect_eq "$(wait_exit)" "0" "$what: exit status"
  expect_eq "$(cat "$WORK/shell-saw" 2>&1)" "column=28 0=terminal 1=terminal 2=terminal" \
    "$what: what the shell was given"
  cmp -s "$WORK/run/wrk.wrk" "$HERE/../fixtures/letters.wrk" || fail "$what: the sort as the notice says"
  expect_terminal_as_before "$what"
done

# Keys typed while the program works never reach the shell, where they would
# spoil the first command typed. The program is stopped once it has read the
# first megabyte of the data file, and continued after the keys have come.
# The scan outruns any polling loop, so strace holds every read back a few
# milliseconds (one thread, so the reads come one after another).
bytes_read() {  # bytes_read PID: what the process has read so far
  local key value
  while read -r key value; do [[ $key == rchar: ]] && { echo "$value"; return; }; done < "/proc/$1/io"
}
rm -rf "$WORK/run"
mkdir -p "$WORK/run"
if ! command -v strace > /dev/null; then
  echo "skipped: keys typed during the scan need strace"
  finish
  exit
fi
head -n 600000 < <(yes '<a href="page.htm">an entry of the big file</a>') > "$WORK/run/quorvel.htl"
# LeakSanitizer cannot run under a tracer: no leak check for this one run.
start_program SHELL=/bin/sh QUORVEL_THREADS=1 "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  -- strace -f -o /dev/null -e trace=read,pread64 -e inject=read,pread64:delay_exit=5000
wait_text 9
pid=$(pgrep -P "$(program_pid)")
start=$(bytes_read "$pid")
tm send-keys -t "$PANE" F10
for i in $(seq 1 20000); do (( $(bytes_read "$pid") > start + 1048576 )) && break; done
kill -STOP "$pid"
(( $(bytes_read "$pid") < start + $(stat -c %s "$WORK/run/quorvel.htl") )) ||
  fail "the first pass ended before the program was stopped"
tm send-keys -t "$PANE" 'touch leaked' Enter
sleep 0.1
kill -CONT "$pid"
wait_prompt
type_text 'echo typed > typed'
keys Enter
type_text 'exit'
keys Enter
expect_eq "$(wait_exit)" "1" "keys typed during the scan: exit status (no wrk.wrk)"
expect_eq "$(cat "$WORK/run/typed" 2>&1)" "typed" "keys typed during the scan: the first command"
compgen -G "$WORK/run/leaked*" > /dev/null && fail "keys typed during the scan reached the shell"
finish
