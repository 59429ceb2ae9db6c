# What the browser checks' scripts share: skip (77) without node, Debian's
# chromium or `npm ci` run here, unless QUORVEL_REQUIRE_BROWSER=1 (as CI sets
# it), and a failure count.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
missing=""
command -v node > /dev/null || missing="node"
[[ -d $here/node_modules/puppeteer-core ]] || missing="$missing puppeteer-core (npm ci in tests/browser)"
command -v "${QUORVEL_CHROMIUM:-chromium}" > /dev/null || missing="$missing chromium"
if [[ -n $missing ]]; then
  echo "needs$missing"
  [[ ${QUORVEL_REQUIRE_BROWSER:-0} == 1 ]] && exit 1
  exit 77
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
