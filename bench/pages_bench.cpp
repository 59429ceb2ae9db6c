// Throughput of the final phase: counting letters and writing the pages.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "index/page_writer.h"
#include "index/sorted_reader.h"

namespace {
constexpr int kKeyColumn = 30;

void writeAll(benchmark::State& state, std::uint16_t fileType) {
  ScratchDir dir;
  std::string sorted = makeSortedFile(state.range(0), kKeyColumn);
  writeWholeFile("wrk.wrk", sorted);
  for (auto _ : state) {
    BenchRun run;
    run.ctx.settings.fileType = fileType;
    run.ctx.state.keyColumn = kKeyColumn;
    SortedLines lines(run.ctx.state);
    if (openSortedFile(run.ctx, lines) || countLetters(run.ctx, lines) ||
        writePages(run.ctx, lines)) {
      state.SkipWithError("page writing failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sorted.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

static void BM_LetterPages(benchmark::State& state) {
  writeAll(state, 1);
}
BENCHMARK(BM_LetterPages)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

static void BM_LargeFile(benchmark::State& state) {
  writeAll(state, 0);
}
BENCHMARK(BM_LargeFile)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
