# --import as a user runs it: a bookmark export to quorvel.htl on standard
# output, its summary on standard error, and the exit statuses.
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

# A full disk: the lines cannot be written, and the import says so.
if [[ -w /dev/full ]]; then
  status=0
  "$QUORVEL" --import "$IMPORTS/chrome-export.html" > /dev/full 2> err.txt || status=$?
  expect_eq "$status" "1" "exit status on a full disk"
  expect_eq "$(cat err.txt)" "quorvel: could not write the standard output: No space left on device" \
    "full-disk line"
fi

# Usage errors: said on standard error, status 2, nothing on standard output.
for args in "--import" "--keep-script-links" "--import a --batch" "--frobnicate" "extra"; do
  status=0
  # shellcheck disable=SC2086
  "$QUORVEL" $args > out.txt 2> err.txt || status=$?
  expect_eq "$status" "2" "exit status of '$args'"
  [[ -s out.txt ]] && fail "'$args' wrote to standard output"
  grep -q "^quorvel: " err.txt || fail "'$args' said nothing: $(cat err.txt)"
done
finish
