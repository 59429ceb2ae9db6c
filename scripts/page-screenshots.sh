#!/usr/bin/env bash
# Remakes the README's two pictures of a letter page, made with --responsive
# from the bundled example: docs/pages-desktop.png (a 1280x900 window) and
# docs/pages-phone.png (a phone's 390x844 CSS px at three device pixels a
# CSS pixel), in Debian's headless chromium.
# Usage: scripts/page-screenshots.sh [BUILD_DIR]   (default: build)
# Needs: node, chromium, and `npm ci` run once in tests/browser.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build}")/quorvel
[[ -x $program ]] || { echo "page-screenshots: no program at $program (build it first)" >&2; exit 1; }
[[ -d $root/tests/browser/node_modules/puppeteer-core ]] || (cd "$root/tests/browser" && npm ci --no-audit --no-fund)
work=$(mktemp -d /tmp/quorvel-shots-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/quorvel.htl" "$work/"
(cd "$work" && "$program" --batch --quiet --letter-pages --bar full --charset utf-8 --responsive \
  --title "Recipes")
node "$root/tests/browser/page_layout.mjs" shots "$work" A.htm "$root/docs/pages-desktop.png" \
  "$root/docs/pages-phone.png"
echo "page-screenshots: docs/pages-desktop.png and docs/pages-phone.png remade"
