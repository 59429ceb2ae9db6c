#!/usr/bin/env bash
# The manual page renders without a warning under groff and, where it is
# installed, mandoc's lint; and its FILES section names every file the
# program reads or writes (each file-name constant in src/).
# Usage: test_manual_page.sh CONFIGURED_PAGE
set -uo pipefail
page=${1:?usage: test_manual_page.sh CONFIGURED_PAGE}
src="$(cd "$(dirname "$0")/../.." && pwd)/src"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! command -v groff > /dev/null; then
  echo "groff is not installed (groff-base): cannot check the manual page"
  exit 77
fi
messages=$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$page" 2>&1)
[[ -z $messages ]] || fail "groff warns: $messages"

if command -v mandoc > /dev/null; then
  messages=$(mandoc -Tlint "$page" 2>&1)
  [[ -z $messages ]] || fail "mandoc warns: $messages"
else
  echo "mandoc is not installed: its lint is left out"
fi

# The FILES section as the reader sees it.
files=$(LC_ALL=C.UTF-8 MANWIDTH=200 groff -man -Tutf8 -P -cbou "$page" 2> /dev/null \
  | sed -n '/^FILES/,/^[A-Z]/p')
[[ -n $files ]] || fail "no FILES section"
names=$(grep -rhoE 'constexpr const char\* k[A-Za-z]*Name = "[^"]+"' "$src" | sed 's/.*"\(.*\)"/\1/')
[[ -n $names ]] || fail "found no file names in $src"
for name in $names /dev/tty a.htm; do
  grep -qF -- "$name" <<< "$files" || fail "FILES does not name $name"
done

# Every sentence whole: a text line left unfinished and begun again on the
# next ("The sort step runs" / "The sort step is ...") reads as a stutter.
source_page="$(dirname "$0")/../../docs/quorvel.1.in"
stutters=$(awk '
  /^[.\x27]/ { previous = ""; next }
  {
    split($0, words, " ")
    start = words[1] " " words[2] " " words[3]
    if (previous != "" && start == previous && last !~ /[.:;,!?)]$/) print NR ": " $0
    previous = start
    last = $0
  }' "$source_page")
[[ -z $stutters ]] || fail "a sentence begun twice: $stutters"

if [[ $failures -gt 0 ]]; then exit 1; fi
echo "the manual page renders cleanly and names every file"
