// Throughput of the final phase: counting letters and writing the pages.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "index/final_phase.h"
#include "support/file_helpers.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"

namespace {
constexpr int kKeyColumn = 30;

void writeAll(benchmark::State& state, std::uint16_t fileType) {
  ScratchDir dir("quorvel-bench");
  std::string sorted = makeSortedFile(state.range(0), kKeyColumn);
  // The input is written once, before the loop, so making it stays out of the measured time.
  writeFile("wrk.wrk", sorted);
  for (auto _ : state) {
    // A new run for each iteration carries no state over, but building and destroying it is timed
    // too.
    SilentRun run;
    run.ctx.settings.fileType = static_cast<FileType>(fileType);
    // This must be the offset that makeSortedFile padded to, counted from 0.
    run.ctx.state.keyColumn = kKeyColumn;
    // A true result means failure.
    if (runFinalPhase(run.ctx)) state.SkipWithError("page writing failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sorted.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

static void BM_LetterPages(benchmark::State& state) {
  writeAll(state, 1);
}
// The arguments are line counts, read back through range(0).
BENCHMARK(BM_LetterPages)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

static void BM_LargeFile(benchmark::State& state) {
  writeAll(state, 0);
}
BENCHMARK(BM_LargeFile)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
