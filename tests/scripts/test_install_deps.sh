#!/usr/bin/env bash
# scripts/install-deps.sh against stand-in dpkg-query, apt-get, sudo and id:
# what it installs, how it gets root, and how it fails.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
SCRIPT="$HERE/../../scripts/install-deps.sh"
WORK=$(mktemp -d /tmp/quorvel-deps-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PATH holding only the tools the script may use, and stand-ins.
# make_path UID INSTALLED_PACKAGES [sudo] [nodpkg]
make_path() {
  local uid=$1 installed=$2
  shift 2
  rm -rf "$WORK/bin" && mkdir -p "$WORK/bin"
  : > "$WORK/calls"
  local tool
  for tool in bash grep sort tr env cat; do ln -s "$(command -v "$tool")" "$WORK/bin/$tool"; done
  printf '#!/bin/bash\necho %s\n' "$uid" > "$WORK/bin/id"
  printf '#!/bin/bash\necho "apt-get $*" >> %s/calls\n' "$WORK" > "$WORK/bin/apt-get"
  if [[ " $* " != *" nodpkg "* ]]; then
    cat > "$WORK/bin/dpkg-query" <<STUB
#!/bin/bash
for p in $installed; do
  [[ \${!#} == "\$p" ]] && { printf 'install ok installed'; exit 0; }
done
exit 1
STUB
  fi
  if [[ " $* " == *" sudo "* ]]; then
    printf '#!/bin/bash\necho "sudo $1" >> %s/calls\nexec "$@"\n' "$WORK" > "$WORK/bin/sudo"
  fi
  chmod +x "$WORK/bin"/*
}
run() { PATH="$WORK/bin" bash "$SCRIPT" "$@" > "$WORK/out" 2>&1; echo $?; }

program="cmake make g++ pkg-config libncurses-dev libxml2-dev libcli11-dev libsqlite3-dev nlohmann-json3-dev libicu-dev"
tests="libgtest-dev tmux procps groff-base locales sqlite3"

# Everything there: no apt-get at all.
make_path 0 "$program $tests"
status=$(run program tests)
[[ $status == 0 ]] || fail "all installed: status $status"
[[ ! -s $WORK/calls ]] || fail "all installed, yet: $(cat "$WORK/calls")"

# As root, only the missing packages, after an update, without sudo; the
# tests group brings the program's packages along.
make_path 0 "cmake make libgtest-dev procps" sudo
status=$(run tests)
[[ $status == 0 ]] || fail "root: status $status"
expected=$'apt-get update -q\napt-get install -y -q --no-install-recommends g++ groff-base libcli11-dev libicu-dev libncurses-dev libsqlite3-dev libxml2-dev locales nlohmann-json3-dev pkg-config sqlite3 tmux'
[[ $(cat "$WORK/calls") == "$expected" ]] || fail "root: calls were: $(cat "$WORK/calls")"
grep -q 'installing g++ groff-base libcli11-dev libicu-dev libncurses-dev libsqlite3-dev libxml2-dev locales nlohmann-json3-dev pkg-config sqlite3 tmux' "$WORK/out" \
  || fail "root: does not say what it installs: $(cat "$WORK/out")"

# Not root: through sudo.
make_path 1000 "$program" sudo
status=$(run program bench)
[[ $status == 0 ]] || fail "sudo: status $status"
expected=$'sudo env\napt-get update -q\nsudo env\napt-get install -y -q --no-install-recommends libbenchmark-dev'
[[ $(cat "$WORK/calls") == "$expected" ]] || fail "sudo: calls were: $(cat "$WORK/calls")"

# Not root and no sudo: a clear refusal naming what is missing.
make_path 1000 "cmake make g++"
status=$(run program)
[[ $status == 1 ]] || fail "no sudo: status $status"
grep -q 'missing: libcli11-dev libicu-dev libncurses-dev libsqlite3-dev libxml2-dev nlohmann-json3-dev pkg-config' "$WORK/out" || fail "no sudo: said $(cat "$WORK/out")"
[[ ! -s $WORK/calls ]] || fail "no sudo, yet: $(cat "$WORK/calls")"

# Not Debian: the list to install by hand.
make_path 0 "" nodpkg
status=$(run program)
[[ $status == 1 ]] || fail "no dpkg: status $status"
grep -q 'not a Debian system.*libncurses-dev' "$WORK/out" || fail "no dpkg: said $(cat "$WORK/out")"

# A Node.js of its own makers brings node and npm with it (and conflicts with
# Debian's npm): the commands on PATH stand for their packages.
make_path 0 "$program chromium fonts-dejavu-core"
status=$(run browser)
grep -q 'nodejs npm' "$WORK/calls" || fail "no node or npm on PATH, yet not installed: $(cat "$WORK/calls")"
printf '#!/bin/bash\n' > "$WORK/bin/node"
printf '#!/bin/bash\n' > "$WORK/bin/npm"
chmod +x "$WORK/bin/node" "$WORK/bin/npm"
: > "$WORK/calls"
status=$(run browser)
[[ $status == 0 ]] || fail "node and npm on PATH: status $status"
[[ ! -s $WORK/calls ]] || fail "node and npm on PATH, yet: $(cat "$WORK/calls")"

# Usage errors.
for args in "" "programme" "program nothing"; do
  make_path 0 "$program"
  # shellcheck disable=SC2086  # the words are the arguments
  status=$(run $args)
  [[ $status == 2 ]] || fail "arguments '$args': status $status"
  [[ ! -s $WORK/calls ]] || fail "arguments '$args', yet: $(cat "$WORK/calls")"
done

# Every group names real packages of this Debian release (when apt knows them).
if command -v apt-cache > /dev/null && [[ -n $(apt-cache policy cmake 2> /dev/null) ]]; then
  make_path 0 ""
  run ci > /dev/null
  read -r -a all < <(sed -n 's/^apt-get install -y -q --no-install-recommends //p' "$WORK/calls")
  if ! apt-cache show "${all[@]}" > /dev/null 2>&1; then
    for package in "${all[@]}"; do
      apt-cache show "$package" > /dev/null 2>&1 || fail "no package '$package' in this release"
    done
  fi
  [[ ${#all[@]} -gt 10 ]] || fail "the ci group installs only: ${all[*]}"
fi

if [[ $failures -gt 0 ]]; then exit 1; fi
echo "all checks passed"
