# Every failure: its lines on the screen, exit status 1, settings untouched.
source "$(dirname "$0")/lib.sh"

STORED='\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00'

# prepare DATA_COMMAND: a fresh folder with stored settings and a data file.
prepare() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  printf "$STORED" > "$WORK/run/quorvel.cfg"
  cp "$WORK/run/quorvel.cfg" "$WORK/before.cfg"
  (cd "$WORK/run" && eval "$1")
}

settings_untouched() {
  cmp -s "$WORK/run/quorvel.cfg" "$WORK/before.cfg" || fail "$1: quorvel.cfg changed"
}

# Data file not present: beep, the line over the option row (F9 moved the
# print position up), the cursor already under it at row 10.
prepare ":"
start_program SHELL=/bin/sh
wait_text 9
keys F9 F10
wait_for 8 "working out longest line and formatting ready for sort. page)."
wait_for 9 "QUORVEL.HTL file not present in this directory !            [F10]Do it!"
expect_eq "$(wait_exit)" "1" "not present: exit status"
expect_eq "$(cursor)" "10 0" "not present: cursor"
settings_untouched "not present"
expect_terminal_restored

# Not a data file: two lines from row 11; the cursor, put at row 10 for the
# message, goes under them as the program ends.
prepare "printf ' <html>\r\n' > quorvel.htl"
start_program SHELL=/bin/sh
wait_text 9
keys F10
wait_for 11 "QUORVEL.HTL is not an VARN created HTML Data File."
wait_for 12 "You need VARN to create a normal HTML file."
expect_eq "$(wait_exit)" "1" "not a data file: exit status"
expect_eq "$(cursor)" "13 0" "not a data file: cursor"
settings_untouched "not a data file"

# Compressed: no beep, the cursor left at the target until the program ends,
# then under the two lines.
prepare "{ printf '<'; head -c 2000 /dev/zero | tr '\\\\0' x; } > quorvel.htl"
start_program SHELL=/bin/sh
wait_text 9
keys F10
wait_for 11 "QUORVEL.HTL is a compressed file...You need uncompressed !"
wait_for 12 "Save it some where and create an un-compressed version !"
expect_eq "$(wait_exit)" "1" "compressed: exit status"
expect_eq "$(cursor)" "13 0" "compressed: cursor"
settings_untouched "compressed"
[[ -e "$WORK/run/quorvel.wrk" ]] && fail "compressed: work file created"

# No wrk.wrk after the shell: the line on row 14, no page. With an empty
# target the scan's lines start on row 10 and the shell's output on row 14.
prepare "cp '$HERE/../fixtures/letters.htl' quorvel.htl"
start_program SHELL=/bin/sh
wait_text 9
keys F10
wait_for 10 "working out longest line and formatting ready for sort."
wait_for 11 "Created QUORVEL.WRK."
wait_for 12 "SORT Character position = 28"
wait_for 15 "When finished...type EXIT and press ENTER to continue."
wait_text 14
expect_eq "$(cursor | cut -d' ' -f1)" "14" "the shell's prompt row"
cmp -s "$WORK/run/quorvel.wrk" "$HERE/expected/letters-unsorted.wrk" || fail "work file"
# Output of the shell lower down than anything the final screen prints.
type_text 'for i in 1 2 3 4 5 6 7 8; do echo "shell output $i"; done'
keys Enter
wait_for 22 "shell output 8"
type_text 'exit'
keys Enter
wait_for 14 "WRK.WRK file Not present. Please check !"
expect_eq "$(wait_exit)" "1" "no wrk.wrk: exit status"
# The shell ran: the prompt that follows goes under the last line.
expect_eq "$(cursor)" "15 0" "no wrk.wrk: cursor"
# The final phase cleared what the shell wrote: the terminal shows the grid.
expect_screen "$GOLDEN/final_screen_no_sorted_file.txt"
settings_untouched "no wrk.wrk"
ls "$WORK/run" | grep -qi '\.htm$' && fail "no wrk.wrk: a page was created"

# A shell that cannot be started: the final phase follows at once, and the
# shell's path and the reason are said under its last line.
prepare "cp '$HERE/../fixtures/letters.htl' quorvel.htl"
start_program SHELL=/nonexistent/shell
wait_text 9
keys F10
wait_for 14 "WRK.WRK file Not present. Please check !"
expect_eq "$(wait_exit)" "1" "no shell: exit status"
expect_eq "$(cursor)" "16 0" "no shell: cursor"
expect_screen "$GOLDEN/final_screen_no_shell.txt"
settings_untouched "no shell"

# A file-size limit: the failed write is named, not announced as success.
prepare "for i in \$(seq 1 400); do echo \"<a href=\\\"e\$i.htm\\\">entry \$i</a>\"; done > quorvel.htl"
start_program SHELL=/bin/sh -- ulimit -f 4 \&\&
wait_text 9
keys F10
wait_for 11 "Could not write quorvel.wrk: File too large"
expect_eq "$(wait_exit)" "1" "write failure: exit status"
for r in $(seq 0 24); do
  [[ "$(row "$r")" == "Created QUORVEL.WRK." ]] && fail "write failure announced as success"
done
settings_untouched "write failure"
finish
