#!/usr/bin/env bash
# The fuzz runner over stand-in targets that answer as libFuzzer does: a clean
# run passes, a crash or a timeout fails the runner and is named in its line,
# a finding kept from an earlier run does not, and every target runs in its
# own folder with its seeds. Every real target gets seeds.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
REPO=$HERE/../..
WORK=$(mktemp -d /tmp/quorvel-fuzz-runner-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A stand-in target: records where and how it ran, then acts by its name.
mkdir -p "$WORK/build/fuzz"
cat > "$WORK/build/fuzz/stand-in" <<'EOF'
#!/usr/bin/env bash
prefix=
for arg in "$@"; do [[ $arg == -artifact_prefix=* ]] && prefix=${arg#*=}; done
{ pwd; echo "$TMPDIR"; printf '%s\n' "$@"; } > "$(basename "$0").ran"
echo "#4096	DONE   cov: 42 ft: 99 corp: 7/120b lim: 4096 exec/s: 1000 rss: 30Mb"
case $(basename "$0") in
  fuzz_crash) echo x > "${prefix}crash-1a2b"; exit 77 ;;
  fuzz_hang) echo x > "${prefix}timeout-3c4d"; exit 70 ;;
esac
exit 0
EOF
chmod +x "$WORK/build/fuzz/stand-in"
for name in fuzz_settings fuzz_pages fuzz_crash fuzz_hang; do
  ln -s stand-in "$WORK/build/fuzz/$name"
done
runner() { bash "$REPO/fuzz/run-fuzzers.sh" -t 1 -b "$WORK/build" -o "$WORK/out" "$@" 2> /dev/null; }

# targets | exit status of the runner | text its lines must hold
cases=(
  "fuzz_settings fuzz_pages|0|fuzz_settings .* cov 42 +ft 99 +corpus 7/120b +faults none"
  "fuzz_settings fuzz_crash|1|fuzz_crash .*faults crash .*exit 77"
  "fuzz_hang|1|fuzz_hang .*faults timeout .*exit 70"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r targets want pattern <<< "$entry"
  # shellcheck disable=SC2086  # the targets are words
  output=$(runner $targets)
  status=$?
  [[ $status -eq $want ]] || fail "$targets: exit $status, not $want"
  grep -Eq "$pattern" <<< "$output" || fail "$targets: no line matching '$pattern' in: $output"
done

# The crash input of the run above stays, but a clean run is not failed by it.
mkdir -p "$WORK/out/fuzz_pages/artifacts"
touch -d '1 hour ago' "$WORK/out/fuzz_pages/artifacts/crash-old"
runner fuzz_pages > /dev/null || fail "a finding from an earlier run failed a clean run"

# Each target in its own folder, its scratch folders inside it, given its
# corpus, its seeds and a place for its findings.
for target in fuzz_settings fuzz_pages; do
  dir=$WORK/out/$target
  ran=$dir/$target.ran
  [[ -f $ran ]] || { fail "$target did not run in $dir"; continue; }
  [[ $(sed -n 1p "$ran") == "$dir" ]] || fail "$target ran in $(sed -n 1p "$ran")"
  [[ $(sed -n 2p "$ran") == "$dir/tmp" ]] || fail "$target has TMPDIR $(sed -n 2p "$ran")"
  for arg in "$dir/corpus" "$WORK/out/seeds/$target" "-artifact_prefix=$dir/artifacts/"; do
    grep -qxF -- "$arg" "$ran" || fail "$target was not given $arg"
  done
done

# Every target in fuzz/ gets at least one seed.
bash "$REPO/fuzz/make-seeds.sh" "$WORK/seeds"
for source in "$REPO"/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  [[ -n $(find "$WORK/seeds/$target" -type f -size +0 2> /dev/null) ]] || fail "no seeds for $target"
done

[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
