# --alphabet typed at a shell in a real terminal, as a user runs it: a
# locale ICU has no alphabet for and the flag without --batch refused with
# status 2 and their lines under the prompt's; a German index made, its
# letters said on one line, nothing left on the screen of the terminal's
# own modes.
source "$(dirname "$0")/lib.sh"

start_shell
printf '<a href="z.htm">zebra</a><br>\n<a href="a.htm">\xc3\x84rger</a><br>\n' > "$WORK/run/quorvel.htl"

type_text "clear; $QUORVEL --batch --alphabet xx; echo \$? > $WORK/status"
keys Enter
expect_eq "$(wait_exit)" "2" "unknown locale: exit status"
wait_for 0 "quorvel: --alphabet takes locales ICU has an alphabet for, such as de, sv or en,"
expect_eq "$(row 1)" 'ru, not "xx"' "unknown locale: the locale named"
expect_eq "$(row 2)" "Run 'quorvel --help' for the options." "unknown locale: the help's hint"

type_text "clear; $QUORVEL --alphabet de; echo \$? > $WORK/status"
keys Enter
expect_eq "$(wait_exit)" "2" "without --batch: exit status"
wait_for 0 "quorvel: --alphabet is for a batch run: add --batch"

type_text "clear; $QUORVEL --batch --letter-pages --alphabet de 2>&1 | tail -n 2; echo \${PIPESTATUS[0]} > $WORK/status"
keys Enter
expect_eq "$(wait_exit)" "0" "German index: exit status"
wait_for 0 "AZ"
expect_eq "$(row 1)" "All index HTML files created. Thank you." "German index: the last line"
expect_eq "$(ls "$WORK/run" | grep -c 'htm$')" "4" "German index: A.htm, Z.htm and their second names"
grep -qF $'>\xc3\x84rger</a>' "$WORK/run/A.htm" || fail "Ärger is not on A.htm as written"
finish
