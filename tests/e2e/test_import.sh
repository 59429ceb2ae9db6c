# --import as a user runs it: a bookmark export to quorvel.htl on standard
# output or through -o, its summary on standard error, and the exit statuses;
# outputs that cannot take the lines and inputs that are not HTML.
source "$(dirname "$0")/lib.sh"
IMPORTS="$HERE/../fixtures/import"

cd "$WORK"
"$QUORVEL" --import "$IMPORTS/firefox-export.html" > out.htl 2> err.txt
expect_eq "$?" "0" "exit status of an import"
cmp -s out.htl "$IMPORTS/firefox-export.htl" || fail "imported lines differ: $(cat out.htl)"
expect_eq "$(cat err.txt)" \
  "quorvel: 4 links imported from $IMPORTS/firefox-export.html; skipped 1 place: query, 1 script link (kept with --keep-script-links), 1 too long for a line of 949 bytes" \
  "summary line"

"$QUORVEL" --import "$IMPORTS/firefox-export.html" --keep-script-links > out.htl 2> err.txt
cmp -s out.htl "$IMPORTS/firefox-export-with-scripts.htl" || fail "bookmarklet not kept"

status=0
"$QUORVEL" --import "$IMPORTS/no-links.html" > out.htl 2> err.txt || status=$?
expect_eq "$status" "1" "exit status without links"
[[ -s out.htl ]] && fail "output without links: $(cat out.htl)"
expect_eq "$(cat err.txt)" "quorvel: no link imported from $IMPORTS/no-links.html" "no-link line"

status=0
"$QUORVEL" --import "$WORK/missing.html" > out.htl 2> err.txt || status=$?
expect_eq "$status" "1" "exit status for a missing file"
expect_eq "$(cat err.txt)" "quorvel: could not read $WORK/missing.html: No such file or directory" \
  "missing-file line"

# Streams are read once, as they come: standard input as "-" or /dev/stdin,
# a process substitution, a named pipe whose writer comes later.
page='<p><a href="s.htm">Streamed</a></p>'
expect_eq "$(printf '%s' "$page" | "$QUORVEL" --import - 2> err.txt)" \
  '<a href="s.htm">Streamed</a><br>' "--import - from a pipe"
expect_eq "$(cat err.txt)" "quorvel: 1 link imported from the standard input" "standard input named"
expect_eq "$(printf '%s' "$page" | "$QUORVEL" --import /dev/stdin 2> /dev/null)" \
  '<a href="s.htm">Streamed</a><br>' "--import /dev/stdin from a pipe"
expect_eq "$("$QUORVEL" --import <(printf '%s' "$page") 2> /dev/null)" \
  '<a href="s.htm">Streamed</a><br>' "--import of a process substitution"
mkfifo pipe.html
(sleep 0.2; printf '%s' "$page" > pipe.html) &
expect_eq "$(timeout 10 "$QUORVEL" --import pipe.html 2> /dev/null)" \
  '<a href="s.htm">Streamed</a><br>' "--import of a named pipe, its writer later"
wait
rm pipe.html

# A full disk: the lines cannot be written, and the import says so.
if [[ -w /dev/full ]]; then
  status=0
  "$QUORVEL" --import "$IMPORTS/chrome-export.html" > /dev/full 2> err.txt || status=$?
  expect_eq "$status" "1" "exit status on a full disk"
  expect_eq "$(cat err.txt)" "quorvel: could not write the standard output: No space left on device" \
    "full-disk line"
fi

# -o: the file written whole; a failed import leaves the earlier one as it was.
printf 'the earlier data file\r\n' > quorvel.htl
"$QUORVEL" --import "$IMPORTS/firefox-export.html" -o quorvel.htl > out.txt 2> err.txt
expect_eq "$?" "0" "exit status of an import with -o"
cmp -s quorvel.htl "$IMPORTS/firefox-export.htl" || fail "-o wrote: $(cat quorvel.htl)"
[[ -s out.txt ]] && fail "-o also wrote to standard output"
cp quorvel.htl earlier.htl
for input in "$WORK/missing.html" "$IMPORTS/no-links.html" /dev/zero; do
  status=0
  timeout 20 "$QUORVEL" --import "$input" -o quorvel.htl 2> err.txt || status=$?
  expect_eq "$status" "1" "exit status of a failed import of $input with -o"
  cmp -s quorvel.htl earlier.htl || fail "a failed import of $input changed quorvel.htl"
done
expect_eq "$(cat err.txt)" "quorvel: /dev/zero is not HTML: no '<' in its first 65536 bytes" \
  "an endless input that is not HTML"
leftover=$(find . -name '.quorvel.htl.*')
[[ -z $leftover ]] || fail "temporary files left: $leftover"

# A closed standard output is said, and so is a file-size limit.
status=0
"$QUORVEL" --import "$IMPORTS/chrome-export.html" >&- 2> err.txt || status=$?
expect_eq "$status" "1" "exit status with standard output closed"
expect_eq "$(cat err.txt)" \
  "quorvel: the standard output is closed: the lines would be lost (give -o FILE)" \
  "closed standard output line"
{
  printf '<dl>\n'
  for i in $(seq 1 100); do printf '<dt><a href="https://e.example/%d">Entry %d</a>\n' "$i" "$i"; done
} > hundred.html
status=0
(ulimit -f 4 && "$QUORVEL" --import hundred.html -o limited.htl 2> err.txt) || status=$?
expect_eq "$status" "1" "exit status past the file-size limit"
expect_eq "$(cat err.txt)" "quorvel: could not write limited.htl: File too large" \
  "file-size limit line"
[[ -e limited.htl ]] && fail "a cut import took its name"

# Other encodings are read, and the line says how.
printf '\xff\xfe' > utf16.html
printf '<a href="u.htm">UTF-16 page</a>' | iconv -f UTF-8 -t UTF-16LE >> utf16.html
"$QUORVEL" --import utf16.html > out.htl 2> err.txt
expect_eq "$(cat out.htl)" '<a href="u.htm">UTF-16 page</a><br>' "a UTF-16 page"
expect_eq "$(head -n 1 err.txt)" "quorvel: utf16.html read as UTF-16LE (its byte-order mark)" \
  "UTF-16 line"

# Usage errors: said on standard error, status 2, nothing on standard output.
for args in "--import" "--keep-script-links" "--import a --batch" "--frobnicate" "extra" \
  "-o quorvel.htl"; do
  status=0
  # shellcheck disable=SC2086
  "$QUORVEL" $args > out.txt 2> err.txt || status=$?
  expect_eq "$status" "2" "exit status of '$args'"
  [[ -s out.txt ]] && fail "'$args' wrote to standard output"
  grep -q "^quorvel: " err.txt || fail "'$args' said nothing: $(cat err.txt)"
done
finish
