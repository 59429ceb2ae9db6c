// Throughput of the data-file scan and the work-file writer.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "support/file_helpers.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"
#include "workfile/build_work_file.h"
#include "workfile/data_scan.h"

static void BM_FindTextStart(benchmark::State& state) {
  std::string line =
      "<a href=\"recipes/apple-pie.htm\"><b><i>Apple pie with cream</i></b></a><br>\r\n";
  // A view into `line`, not a copy, so the string must outlive the loop.
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  // DoNotOptimize keeps the otherwise unused result, and so the call, from being removed.
  for (auto _ : state) benchmark::DoNotOptimize(findTextStart(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_FindTextStart);

// Both passes over a data file of N entries, the work file written.
static void BM_ScanBothPasses(benchmark::State& state) {
  ScratchDir dir("quorvel-bench");
  std::string data = makeDataFile(state.range(0));
  writeFile("quorvel.htl", data);
  for (auto _ : state) {
    // A fresh run for each iteration, so no state carries over; its setup and teardown are part of
    // the measured time.
    SilentRun run;
    if (buildWorkFile(run.ctx)) state.SkipWithError("scan failed");
  }
  // The file size counts twice, once per pass, while the items below count each entry once per
  // iteration: with 10,000 entries, 10,000 items.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size() * 2));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanBothPasses)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
