# The road from the README to published pages, taken literally: the shell
# blocks of README.md marked "<!-- walk-through -->", and the bookmark example
# of the manual page's EXAMPLES, run as written in a scratch home whose
# ~/Downloads/bookmarks.html is a small export, in a clone whose build/quorvel
# is the program under test. Then the pages are checked as a reader meets
# them: the page the browser was asked to open exists, every entry ends its
# line, the charset is declared, every letter-bar link opens a file that
# exists, and no page has more than two columns.
# Usage: test_walkthrough.sh QUORVEL_BINARY
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
QUORVEL=$(realpath "${1:?usage: test_walkthrough.sh QUORVEL_BINARY}")
WORK=$(mktemp -d /tmp/quorvel-walkthrough-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The README's marked blocks, in order, their list indent taken off.
readme_steps() {
  awk '
    /<!-- walk-through -->/ { armed = 1; next }
    armed && /^ *```sh$/ { inside = 1; armed = 0; indent = index($0, "`") - 1; next }
    inside && /^ *```$/ { inside = 0; next }
    inside { print substr($0, indent + 1) }
  ' "$ROOT/README.md"
}

# The manual page's example from a browser's bookmarks to published pages,
# its roff escapes undone.
manual_steps() {
  awk '
    /^From a browser.s bookmarks to published pages/ { armed = 1; next }
    armed && /^\.nf$/ { inside = 1; next }
    inside && /^\.fi$/ { exit }
    inside { print }
  ' "$ROOT/docs/quorvel.1.in" | sed -e 's/\\-/-/g' -e 's/\\(ti/~/g' -e 's/\\(dq/"/g'
}

# walk NAME SCRIPT: runs the steps in a fresh home and clone, then checks the pages.
walk() {
  local name=$1 script=$2 home="$WORK/$1/home" clone="$WORK/$1/clone" bin="$WORK/$1/bin"
  mkdir -p "$home/Downloads" "$clone/build" "$bin"
  cp "$ROOT/tests/fixtures/walkthrough/bookmarks.html" "$home/Downloads/"
  ln -s "$QUORVEL" "$clone/build/quorvel"
  ln -s "$QUORVEL" "$bin/quorvel"  # as if installed, for the manual page's plain "quorvel"
  # The browser: records the page it was asked to open.
  printf '#!/bin/sh\nrealpath "$1" >> "%s/opened"\n' "$WORK/$name" > "$bin/xdg-open"
  chmod +x "$bin/xdg-open"
  [[ -n $script ]] || { fail "$name: no walk-through steps found"; return; }
  if ! (cd "$clone" && env HOME="$home" PATH="$bin:$PATH" bash -e -c "$script") \
    > "$WORK/$name/log" 2>&1; then
    fail "$name: the steps failed:"
    cat "$WORK/$name/log" >&2
    return
  fi
  local opened
  opened=$(cat "$WORK/$name/opened" 2> /dev/null)
  [[ $opened == "$home/links/A.htm" ]] || fail "$name: the browser was asked to open '$opened'"
  [[ -f $opened ]] || fail "$name: the page opened does not exist"
  check_pages "$name" "$home/links"
}

check_pages() {
  local name=$1 dir=$2 page target columns
  local pages=("$dir"/[A-Z].htm)
  [[ -f ${pages[0]} ]] || { fail "$name: no letter page in $dir"; return; }
  [[ -f $dir/Z.htm ]] || fail "$name: the titles above Z have no Z.htm"
  for page in "${pages[@]}"; do
    local base=${page##*/}
    grep -q '<meta charset="utf-8">' "$page" || fail "$name: $base declares no charset"
    # Every entry on a line of its own: no link of an entry line without <br>.
    if grep -a 'href="https' "$page" | grep -qv '</a><br>'; then
      fail "$name: $base has entries that run together"
    fi
    while read -r target; do
      [[ -f $dir/$target ]] || fail "$name: $base links $target, which does not exist"
    done < <(grep -ao 'href="[a-z]\.htm"' "$page" | sed 's/href="\(.*\)"/\1/' | sort -u)
    columns=$(grep -ao '<td height="78"' "$page" | wc -l)
    ((columns <= 2)) || fail "$name: $base has $columns columns"
  done
}

walk readme "$(readme_steps)"
walk manual "$(manual_steps)"
if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the README's and the manual page's walk-throughs end with A.htm open"
