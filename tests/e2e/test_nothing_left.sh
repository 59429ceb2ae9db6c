# Nothing the program starts outlives it: right after a rerun ends, one on
# the terminal (its shell included) and one in batch, over the pages of the
# run before, no process of the program is left, nor a child of it, nor any
# process started from it in a session of its own. Each of them carries the
# run's marker in its environment, which `ps e` shows.
source "$(dirname "$0")/lib.sh"

MARK="QUORVEL_E2E_RUN=$(basename "$WORK")"
# left-behind [PID]: what of this test's runs still exists, but PID: each
# process whose environment has the marker, as its id, parent, session and
# name (the ps and grep here have it not; they are told apart by their own
# arguments).
cat > "$WORK/left-behind" <<LEFT
#!/bin/bash
ps -e -ww e -o pid=,args= | grep -F -e "$MARK" | grep -v -e ' ps -e ' -e 'grep -F ' |
  while read -r pid _; do
    [[ \$pid == "\${1:-}" ]] || ps -o pid=,ppid=,sid=,comm= -p "\$pid" || true
  done
LEFT
chmod +x "$WORK/left-behind"

# Data enough that freeing the replaced pages takes a moment.
data() {
  mkdir -p "$1"
  awk 'BEGIN { for (i = 0; i < 400000; i++)
    printf "<a href=\"u%d.htm\">%c word %d and a title of some length</a><br>\n", i, 97 + i % 26, i }' \
    > "$1/quorvel.htl"
}

# The interactive run: the user's shell sorts; the check runs as the program
# ends, before the launcher does anything else.
cat > "$WORK/then-check" <<CHECK
#!/bin/bash
"\$@"
status=\$?
"$WORK/left-behind" \$\$ > "$WORK/left-after-run"
exit \$status
CHECK
chmod +x "$WORK/then-check"
data "$WORK/run"
printf '\x0a\x00\x00\x00\x01\x00\x00\x00\x04\x00main' > "$WORK/run/quorvel.cfg"
for run in first rerun; do
  rm -f "$WORK/left-after-run"
  start_program "$MARK" SHELL=/bin/sh -- "$WORK/then-check"
  wait_for 8 "Link TARGET : main             (Leave BLANK for current page)."
  keys F10
  wait_for 13 "When finished...type EXIT and press ENTER to continue."
  sort_in_shell "$(sed -n 's/^SORT Character position = //p' <(screen))"
  expect_eq "$(wait_exit)" "0" "$run on the terminal: exit status"
  expect_eq "$(cat "$WORK/left-after-run")" "" "$run on the terminal: processes left as it ended"
  expect_terminal_as_before "$run on the terminal"
done
[[ -e "$WORK/run/Z.htm" ]] || fail "the terminal's runs wrote no letter pages"

# A batch run, then its rerun, as a script makes them.
data "$WORK/batch"
for run in first rerun; do
  status=0
  rm -f "$WORK/left-after-run"
  (cd "$WORK/batch" && "$WORK/then-check" env "$MARK" "$QUORVEL" --batch --letter-pages \
    < /dev/null > /dev/null 2> "$WORK/batch.err") || status=$?
  expect_eq "$status" "0" "$run in batch: exit status"
  expect_eq "$(cat "$WORK/left-after-run")" "" "$run in batch: processes left as it ended"
done
[[ -e "$WORK/batch/Z.htm" ]] || fail "the batch runs wrote no letter pages"
finish
