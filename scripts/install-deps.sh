#!/usr/bin/env bash
# Installs the Debian packages that a part of the work needs and this machine
# lacks, and says which. The README's two commands and .ci/run use it.
#
# Usage: scripts/install-deps.sh GROUP...
#   program  build and run quorvel
#   tests    build and run every test (unit, end-to-end, manual page)
#   bench    build the benchmark programs
#   package  build the Debian package
#   package-check  check and try the package: lintian, hardening-check, man
#   browser  lay the pages out in a headless browser (then: npm ci in tests/browser)
#   ci       everything .ci/run needs
#
# Runs apt-get as root, through sudo otherwise.
set -euo pipefail

declare -A groups=(
  [program]="cmake make g++ pkg-config libncurses-dev libxml2-dev libcli11-dev
           libsqlite3-dev nlohmann-json3-dev libicu-dev"
  [tests]="libgtest-dev tmux procps groff-base locales sqlite3"
  [bench]="libbenchmark-dev"
  [package]="dpkg-dev file"
  [package-check]="lintian devscripts man-db groff-base"
  [browser]="chromium nodejs npm fonts-dejavu-core"
  [ci]="ninja-build clang libclang-rt-14-dev clang-format clang-tidy cppcheck mandoc git
        util-linux strace"
)
# Every group but program builds the program too.
declare -A needs_program=([tests]=1 [bench]=1 [package]=1 [package-check]=1 [ci]=1)
declare -A ci_takes=([tests]=1 [bench]=1 [package]=1 [package-check]=1 [browser]=1)

usage() {
  echo "usage: scripts/install-deps.sh GROUP..." >&2
  echo "  groups: program tests bench package package-check browser ci" >&2
  exit 2
}
[[ $# -gt 0 ]] || usage

wanted=()
add_group() {
  [[ -n ${groups[$1]+set} ]] || { echo "install-deps: no group '$1'" >&2; usage; }
  # shellcheck disable=SC2206  # the lists are split on blanks on purpose
  wanted+=(${groups[$1]})
}
for group in "$@"; do
  add_group "$group"
  [[ -n ${needs_program[$group]+set} ]] && add_group program
  if [[ $group == ci ]]; then
    for part in "${!ci_takes[@]}"; do add_group "$part"; done
  fi
done

if ! command -v dpkg-query > /dev/null; then
  echo "install-deps: not a Debian system; install these yourself: $(printf '%s\n' "${wanted[@]}" \
    | sort -u | tr '\n' ' ')" >&2
  exit 1
fi

# Packages whose command may come from elsewhere (a Node.js of its own
# makers bundles npm, and conflicts with Debian's): present when it is on PATH.
declare -A command_of=([nodejs]=node [npm]=npm)

missing=()
while IFS= read -r package; do
  if [[ -n ${command_of[$package]+set} ]] && command -v "${command_of[$package]}" > /dev/null; then
    continue
  fi
  dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done < <(printf '%s\n' "${wanted[@]}" | sort -u)

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: every package for '$*' is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo > /dev/null; then
  as_root=(sudo)
else
  echo "install-deps: run this as root, or install sudo; missing: ${missing[*]}" >&2
  exit 1
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
  --no-install-recommends "${missing[@]}"
