#!/usr/bin/env bash
# The pages of --responsive as a browser lays them out: on a phone no
# horizontal scroll, letter-bar links of at least 44x44 CSS px, one column,
# entries at least 8 px apart; in a desktop window two columns as without
# it; dark in dark mode. The same checks fail on pages made without it.
# Usage: test_page_layout.sh QUORVEL_BINARY
# Skips (77) without node, Debian's chromium or `npm ci` run here, unless
# QUORVEL_REQUIRE_BROWSER=1 (as CI sets it).
set -uo pipefail
program=$(realpath "${1:?usage: test_page_layout.sh QUORVEL_BINARY}")
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d /tmp/quorvel-layout-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Twelve entries a letter for A to F, long titles that wrap, and an untitled
# link whose address is one long word, as an import writes it.
data() {
  local letter i
  for letter in A B C D E F; do
    for ((i = 1; i <= 12; i++)); do
      printf '<a href="%s%d.htm">%s%d a title long enough to need more than one line on a phone</a><br>\r\n' \
        "$letter" "$i" "$letter" "$i"
    done
  done
  printf '<a href="https://example.org/a/very/long/address/that/is/one/word/without/any/blank/in/it/at/all/index.html">https://example.org/a/very/long/address/that/is/one/word/without/any/blank/in/it/at/all/index.html</a><br>\r\n'
}

make_pages() {  # FOLDER FLAGS...
  local dir=$1
  shift
  mkdir -p "$dir"
  data > "$dir/quorvel.htl"
  (cd "$dir" && "$program" --batch --quiet --charset utf-8 "$@") || fail "the batch run in $dir failed"
}

make_pages "$work/letters" --letter-pages --responsive --title "My links"
make_pages "$work/large" --large-file --responsive --title "My links"
make_pages "$work/plain" --letter-pages --viewport

pages=()
for page in "$work/letters"/[A-Z].htm; do pages+=("${page##*/}"); done
node "$here/page_layout.mjs" check "$work/letters" "${pages[@]}" || fail "letter pages with --responsive"
node "$here/page_layout.mjs" check "$work/large" quorvel.htm || fail "the large file with --responsive"
grep -q '<title>My links: B</title>' "$work/letters/B.htm" || fail "B.htm has no title naming B"
grep -q '<title>My links</title>' "$work/large/quorvel.htm" || fail "quorvel.htm has no title"

# The checks can fail: the pages without the style sheet do not pass them.
if node "$here/page_layout.mjs" check "$work/plain" A.htm > "$work/plain.log" 2>&1; then
  fail "pages without --responsive passed the phone checks"
fi
grep -q 'letter-bar link of' "$work/plain.log" || fail "the plain page's small bar links went unseen"

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "pages with --responsive read on a phone, in a desktop window and in dark mode"
