#!/usr/bin/env bash
# Every letter-bar link of the as-is bar followed over HTTP in a browser, on
# A-Z pages and on pages in other alphabets (UTF-8 page names, symbols.htm,
# others.htm): each opens the page of its letter. (The full bar links every
# letter, with entries or not, as the A-Z full bar always has.) The same check fails when a link's name is
# not percent-encoded as a browser sends it back.
# Usage: test_bar_links.sh QUORVEL_BINARY
# Skips (77) without node, Debian's chromium or `npm ci` run here, unless
# QUORVEL_REQUIRE_BROWSER=1 (as CI sets it).
set -uo pipefail
program=$(realpath "${1:?usage: test_bar_links.sh QUORVEL_BINARY}")
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d /tmp/quorvel-bar-links-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Latin, Cyrillic, Greek (between them), Chinese (after them), digits, a sign.
titles=(apple Zoo "Ärger" "Москва" "Берлин" "Ελλάδα" "北京" "42 answers" "[notes]" "ёж" "Øl")
make_pages() {  # FOLDER FLAGS...
  local dir=$1 i
  shift
  mkdir -p "$dir"
  for i in "${!titles[@]}"; do
    printf '<a href="https://example.org/%d">%s</a><br>\n' "$i" "${titles[$i]}"
  done > "$dir/quorvel.htl"
  (cd "$dir" && "$program" --batch --quiet --letter-pages "$@") || fail "the batch run in $dir failed"
}

make_pages "$work/az"
make_pages "$work/en-ru" --alphabet en,ru
make_pages "$work/sv-target" --alphabet sv --target main
make_pages "$work/zh" --alphabet zh --responsive

for dir in az en-ru sv-target zh; do
  node "$here/bar_links.mjs" "$work/$dir" > "$work/$dir.out" 2>&1 || fail "$dir: $(cat "$work/$dir.out")"
done

# A bar link whose page name is not percent-encoded is caught: the browser
# sends another name back than the file's.
cp -r "$work/en-ru" "$work/broken"
sed -i 's|href="%D0%9C.htm"|href="%D0%9C%D0%9C.htm"|' "$work/broken/"*.htm
node "$here/bar_links.mjs" "$work/broken" > /dev/null 2>&1 && fail "a link to a missing page passed"

[[ $failures -eq 0 ]] && echo "every bar link opens its letter's page"
exit $((failures > 0))
