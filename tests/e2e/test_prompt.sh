# The shell's prompt after the program ends, run from a real interactive
# shell: printed where the cursor stands, it starts on the row under the
# program's last line and covers none of it, whatever the ending.
source "$(dirname "$0")/lib.sh"

# expect_prompt_under ROW TEXT WHAT: row ROW still reads TEXT, and the shell's
# prompt stands alone on the row under it with the cursor after it.
expect_prompt_under() {
  local under=$(($1 + 1)) i
  for i in $(seq 1 800); do  # up to 20 s: a loaded machine starts bash slowly
    [[ "$(cursor)" == "$under 2" ]] && break
    sleep 0.025
  done
  expect_eq "$(row "$1")" "$2" "$3: the last line"
  expect_eq "$(row "$under")" '$' "$3: the prompt's row"
  expect_eq "$(cursor)" "$under 2" "$3: the cursor after the prompt"
}

# Starts the program from a fresh shell in a folder made by DATA_COMMAND and
# waits for its option screen.
from_shell() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  (cd "$WORK/run" && eval "$1")
  start_shell
  run_from_shell SHELL=/bin/sh
  wait_for 9 " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!"
}

# No data file: the cursor was left on the scan's first line, above the message.
from_shell ":"
keys F10
expect_eq "$(wait_exit)" "1" "no data file: exit status"
expect_prompt_under 11 "QUORVEL.HTL file not present in this directory !" "no data file"
expect_eq "$(row 10)" "working out longest line and formatting ready for sort." \
  "no data file: the scan's line"

# A refused data file: two lines under the cursor.
from_shell "printf ' <html>\r\n' > quorvel.htl"
keys F10
expect_eq "$(wait_exit)" "1" "not a data file: exit status"
expect_prompt_under 12 "You need VARN to create a normal HTML file." "not a data file"
expect_eq "$(row 11)" "QUORVEL.HTL is not an VARN created HTML Data File." \
  "not a data file: its first line"

# A line too long: the cursor was left at the end of the link target.
from_shell "{ printf '<'; head -c 2000 /dev/zero | tr '\\\\0' x; } > quorvel.htl"
keys F10
expect_eq "$(wait_exit)" "1" "line too long: exit status"
expect_prompt_under 12 "Save it some where and create an un-compressed version !" "line too long"

# A completed run, the sort typed in the shell the program opens.
from_shell "cp '$HERE/../fixtures/letters.htl' quorvel.htl"
keys F10
sort_in_shell 28
expect_eq "$(wait_exit)" "0" "completed: exit status"
expect_prompt_under 16 "QUORVEL.HTM created....Thank you." "completed"
[[ -f "$WORK/run/quorvel.htm" ]] || fail "completed: no quorvel.htm"

# Esc leaves the cursor below the quit line: the prompt comes where it stands.
from_shell "cp '$HERE/../fixtures/letters.htl' quorvel.htl"
keys Escape
expect_eq "$(wait_exit)" "0" "Esc: exit status"
expect_prompt_under 13 "" "Esc"
expect_eq "$(row 10)" "QUIT requested.... No action taken." "Esc: the quit line"

# A batch run draws no screen: its line on standard error, the prompt under it.
rm -rf "$WORK/run"
mkdir -p "$WORK/run"
start_shell
type_text "clear; $QUORVEL --batch --quiet; echo \$? > $WORK/status"
keys Enter
expect_eq "$(wait_exit)" "1" "batch: exit status"
expect_prompt_under 0 "quorvel: QUORVEL.HTL file not present in this directory !" "batch"
finish
