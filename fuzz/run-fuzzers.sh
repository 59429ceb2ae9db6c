#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for a given time, side by side,
# each in a folder of its own under OUT_DIR: corpus/ (what it found, kept for
# the next run), artifacts/ (crash-, leak-, timeout- and oom- inputs), tmp/
# (its scratch folders) and log. Seeds come from fuzz/make-seeds.sh.
# Prints one line per target and exits 1 when any target found a fault.
#
# Usage: fuzz/run-fuzzers.sh [-t SECONDS] [-j JOBS] [-b BUILD_DIR] [-o OUT_DIR]
#                            [TARGET...] [-- LIBFUZZER_OPTION...]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
jobs=$(nproc)
build=$repo/build-fuzz
out=
usage() { sed -n '8,9s/^# //p' "$0" >&2; exit 2; }
while getopts 't:j:b:o:h' option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    o) out=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[[ $seconds =~ ^[1-9][0-9]*$ && $jobs =~ ^[1-9][0-9]*$ ]] || usage
targets=()
while [[ $# -gt 0 && $1 != -- ]]; do targets+=("$1"); shift; done
[[ ${1:-} == -- ]] && shift
extra=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in "$repo"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
build=$(cd "$build" && pwd)
out=${out:-$build/fuzz-runs}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for target in "${targets[@]}"; do
  [[ -x $build/fuzz/$target ]] || { echo "no fuzz target $build/fuzz/$target" >&2; exit 2; }
done
bash "$repo/fuzz/make-seeds.sh" "$out/seeds"

run_one() {  # TARGET: runs it in its own folder, keeping its time and exit status
  local target=$1 dir=$out/$1
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  local seeds=()
  [[ -d $out/seeds/$target ]] && seeds=("$out/seeds/$target")
  local start=$SECONDS status=0
  touch "$dir/started"
  # The log goes through a pipe, which no file-size limit set by a target cuts.
  (cd "$dir" && TMPDIR=$dir/tmp "$build/fuzz/$target" "$dir/corpus" "${seeds[@]}" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "${extra[@]}" 2>&1) | cat > "$dir/log" || status=$?
  echo "$((SECONDS - start))" > "$dir/seconds"
  echo "$status" > "$dir/status"
}

summary() {  # TARGET: one line from the target's log and folders
  local target=$1 dir=$out/$1
  local status last cov ft corp found
  status=$(cat "$dir/status")
  last=$(grep -E '^#[0-9]+.* cov: ' "$dir/log" | tail -n 1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<< "$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<< "$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+\/[0-9]+[a-zA-Z]*).*/\1/p' <<< "$last")
  # Only this run's findings: inputs kept from earlier runs stay for study.
  found=$(find "$dir/artifacts" -type f -newer "$dir/started" \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) -printf '%f ' | sed 's/-[0-9a-f]* / /g')
  printf '%-22s %5ss  cov %-5s ft %-6s corpus %-12s faults %s%s\n' "$target" \
    "$(cat "$dir/seconds")" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${found:-none}" \
    "$([[ $status -ne 0 ]] && echo "(exit $status, see $dir/log)")"
  [[ $status -eq 0 && -z $found ]]
}

for target in "${targets[@]}"; do
  rm -f "$out/$target/status"
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
  run_one "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do summary "$target" || failed+=("$target"); done
for target in "${failed[@]}"; do
  echo "== $target: the end of $out/$target/log" >&2
  tail -n 40 "$out/$target/log" >&2
done
[[ ${#failed[@]} -eq 0 ]]
