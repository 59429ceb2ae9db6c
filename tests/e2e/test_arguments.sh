# The command line: --help and --version answer on standard output and exit 0;
# a usage error gives exit 2, said on standard error, no file touched. No
# terminal is needed for any of them.
source "$(dirname "$0")/lib.sh"

VERSION=$(sed -n 's/^project(quorvel VERSION \([0-9][0-9.]*\).*/\1/p' "$HERE/../../CMakeLists.txt")
[[ -n $VERSION ]] || fail "no project version in the top-level CMakeLists.txt"

# run_args ARG...: runs the program in a folder holding a data file and a
# settings file; sets STATUS, and leaves its output in $WORK/out and $WORK/err.
run_args() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp "$HERE/../fixtures/letters.htl" "$WORK/run/quorvel.htl"
  printf '\x0a\x00\x00\x00\x01\x00\x00\x00\x00\x00' > "$WORK/run/quorvel.cfg"
  (cd "$WORK/run" && ls -lA --time-style=full-iso) > "$WORK/before"
  STATUS=0
  (cd "$WORK/run" && "$QUORVEL" "$@" < /dev/null > "$WORK/out" 2> "$WORK/err") || STATUS=$?
}

folder_untouched() {
  (cd "$WORK/run" && ls -lA --time-style=full-iso) | diff "$WORK/before" - >&2 \
    || fail "$1: the folder changed"
}

for help in --help -h; do
  run_args "$help"
  expect_eq "$STATUS" "0" "$help: exit status"
  grep -q '^Usage: quorvel' "$WORK/out" || fail "$help: no usage on stdout: '$(cat "$WORK/out")'"
  [[ -s "$WORK/err" ]] && fail "$help: wrote to stderr: '$(cat "$WORK/err")'"
  folder_untouched "$help"
done

run_args --version
expect_eq "$STATUS" "0" "--version: exit status"
expect_eq "$(cat "$WORK/out")" "quorvel $VERSION" "--version: output"
expect_eq "$(wc -l < "$WORK/out")" "1" "--version: lines"
[[ -s "$WORK/err" ]] && fail "--version: wrote to stderr: '$(cat "$WORK/err")'"
folder_untouched "--version"

# A usage error is said before anything is opened: the flags of one kind of
# run given to another, and values out of range, as much as unknown words.
# Each case: the arguments, then the word the message must name.
usage_errors=(
  "--bogus|--bogus"
  "-x|-x"
  "extra|extra"
  "|"
  "--letter-pages|--batch"
  "--batch --bottom=9|--bottom"
  "--batch --import=quorvel.htl|--import"
)
for case in "${usage_errors[@]}"; do
  IFS=' ' read -r -a args <<< "${case%%|*}"
  named=${case#*|}
  [[ ${#args[@]} -gt 0 ]] || args=("")
  run_args "${args[@]}"
  expect_eq "$STATUS" "2" "'${args[*]}': exit status"
  [[ -s "$WORK/out" ]] && fail "'${args[*]}': wrote to stdout: '$(cat "$WORK/out")'"
  grep -q "^quorvel: .*$named" "$WORK/err" \
    || fail "'${args[*]}': stderr does not name '$named': '$(cat "$WORK/err")'"
  grep -qF "quorvel --help" "$WORK/err" || fail "'${args[*]}': stderr does not point to --help"
  folder_untouched "'${args[*]}'"
done

finish
