# A whole run: F10, the scan and the hand-off, the user's real sort in a real
# shell, the final screen, the pages and the saved settings.
source "$(dirname "$0")/lib.sh"
FIXTURES="$HERE/../fixtures"

# run_with_shell SHELL [earlier]: with "earlier" the folder keeps the pages
# of the run before, which this run replaces.
run_with_shell() {
  local shell=$1
  [[ ${2:-} == earlier ]] || rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp "$HERE/../fixtures/letters.htl" "$WORK/run/quorvel.htl"
  # Letter pages, as-is bar, link target "main".
  printf '\x0a\x00\x00\x00\x01\x00\x00\x00\x04\x00main' > "$WORK/run/quorvel.cfg"
  start_program "SHELL=$shell"
  wait_for 8 "Link TARGET : main             (Leave BLANK for current page)."
  keys F10
  wait_for 8 "Link TARGET : mainworking out longest line and formatting ready for sort."
  wait_for 9 "Created QUORVEL.WRK.F3]File Type=Alpha(a-z)  [F5] as-is     [F10]Do it!"
  wait_for 10 "SORT Character position = 28"
  wait_for 11 "Now Use your SORT routine with output file named WRK.WRK."
  wait_for 12 "WINDOWS/DOS SORT is: SORT /+28 QUORVEL.WRK > WRK.WRK"
  wait_for 13 "When finished...type EXIT and press ENTER to continue."
  sort_in_shell 28  # the shell's prompt, where the cursor was put
  expect_eq "$(wait_exit)" "0" "exit status with $shell"
  expect_screen "$GOLDEN/final_screen_letters.txt"
  expect_eq "$(cursor)" "17 0" "cursor under the last line with $shell"
  expect_terminal_restored
  cmp "$WORK/run/wrk.wrk" "$FIXTURES/letters.wrk" || fail "sorted file with $shell"
  for page in A B D; do
    cmp "$WORK/run/$page.htm" "$FIXTURES/letters-$page.htm" || fail "$page.htm with $shell"
    lower=$(echo "$page" | tr A-Z a-z)
    cmp "$WORK/run/$lower.htm" "$FIXTURES/letters-$page.htm" || fail "$lower.htm with $shell"
  done
  [[ -e "$WORK/run/C.htm" ]] && fail "C.htm written"
  expect_eq "$(od -An -tx1 "$WORK/run/quorvel.cfg" | tr -d ' \n')" \
    "0a0000000100000004006d61696e" "saved settings with $shell"
  # What frees the replaced pages after the run is not left on the terminal.
  expect_terminal_as_before "run with $shell${2:+ over the earlier pages}"
}

# The large file with the default settings. The user's shell here prints
# nothing: it takes a picture of the terminal as the program handed it over,
# sorts, and leaves.
run_large_file() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp "$FIXTURES/letters.htl" "$WORK/run/quorvel.htl"
  rm -f "$WORK/at_shell" "$WORK/at_shell_cursor"
  cat > "$WORK/quiet-shell" <<SHELL
#!/bin/sh
sleep 0.3
$(command -v tmux) -S "\${TMUX%%,*}" -f /dev/null capture-pane -p -t "$PANE" > "$WORK/at_shell"
$(command -v tmux) -S "\${TMUX%%,*}" -f /dev/null display -p -t "$PANE" '#{cursor_y} #{cursor_x}' \
  > "$WORK/at_shell_cursor"
LC_ALL=C sort -s -k1.28 quorvel.wrk > wrk.wrk
SHELL
  chmod +x "$WORK/quiet-shell"
  start_program "SHELL=$WORK/quiet-shell"
  wait_for 0 "QUORVEL.EXE Vs 1.1. Only for use on VARN appended HTL file. update Jan2000."
  keys F10
  expect_eq "$(wait_exit)" "0" "large file: exit status"
  if [[ -f "$WORK/at_shell" ]]; then
    diff <(sed 's/ *$//' "$WORK/at_shell") "$GOLDEN/handoff_screen.txt" >&2 \
      || fail "screen at the shell differs from handoff_screen.txt"
  else
    fail "large file: the shell did not run"
  fi
  expect_eq "$(cat "$WORK/at_shell_cursor" 2>/dev/null)" "14 0" "cursor as the shell starts"
  expect_screen "$GOLDEN/final_screen_large.txt"
  expect_eq "$(cursor)" "17 0" "large file: cursor under the last line"
  cmp "$WORK/run/quorvel.htm" "$FIXTURES/letters-large.htm" || fail "quorvel.htm"
  ls "$WORK/run" | grep -q '^[A-Za-z]\.htm$' && fail "large file: a letter page was written"
  expect_eq "$(od -An -tx1 "$WORK/run/quorvel.cfg" | tr -d ' \n')" "0a000000000000000000" \
    "large file: saved settings"
}

run_with_shell /bin/bash
run_with_shell /bin/sh
run_with_shell /bin/sh earlier
run_large_file
finish
