# A stored settings file is shown, and survives Esc byte for byte.
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run"
printf '\x19\x00\x02\x00\x01\x00\x01\x00\x04\x00main' > "$WORK/run/quorvel.cfg"
cp "$WORK/run/quorvel.cfg" "$WORK/before.cfg"

start_program SHELL=/bin/sh
wait_for 8 "Link TARGET : main             (Leave BLANK for current page)."
wait_for 7 "Bottom Selector: 25 (F8/F9).    Escape = QUIT (No action taken)."
wait_for 9 " [F1]Compress=Yes  [F3]File Type=Alpha(a-z)  [F5] :FULL     [F10]Do it!"
expect_eq "$(cursor)" "8 18" "cursor behind the stored target"
keys F9 Escape
expect_eq "$(wait_exit)" "0" "exit status"
wait_for 8 "QUIT requested.... No action taken.ve BLANK for current page)."
expect_eq "$(cursor)" "14 0" "cursor after Esc"
cmp -s "$WORK/run/quorvel.cfg" "$WORK/before.cfg" || fail "quorvel.cfg changed"

# 99 to 100 and back: three digits fill the field, two leave a blank.
printf '\x63\x00\x00\x00\x00\x00\x00\x00\x00\x00' > "$WORK/run/quorvel.cfg"
start_program SHELL=/bin/sh
wait_for 7 "Bottom Selector: 99 (F8/F9).    Escape = QUIT (No action taken)."
keys F9
wait_for 7 "Bottom Selector: 100(F8/F9).    Escape = QUIT (No action taken)."
keys F8
wait_for 7 "Bottom Selector: 99 (F8/F9).    Escape = QUIT (No action taken)."
keys Escape
expect_eq "$(wait_exit)" "0" "exit status"
finish
