/*
 * Runs the phases without a terminal: batchSteps supplies options and sort, a BatchConsole stands
 * under the screen, and endRun gives the exit status.
 */
#include "driver/batch_run.h"

#include "batch/batch_console.h"
#include "core/parallelism.h"
#include "driver/end_run.h"
#include "workfile/batch_sort.h"

RunSteps batchSteps(const SettingsOverrides& overrides) {
  // Captured by value: the returned steps do not refer to the caller's overrides object, which may
  // be gone.
  return {[overrides](RunContext& ctx) { return applySettingsOverrides(ctx, overrides); },
          [](RunContext& ctx) { return runBatchSort(ctx); }, false};
}

int runBatch(const SettingsOverrides& overrides, std::ostream& screenLines, bool quiet,
             const PageHead& pageHead) {
  BatchConsole console(screenLines,
                       quiet ? BatchConsole::Lines::kStopOnly : BatchConsole::Lines::kEvery);
  TextScreen screen(console);
  RunContext ctx{Settings{}, RunState{}, screen, pageHead};
  if (auto forced = parallelismFromEnvironment()) ctx.state.parallelism = *forced;
  return endRun(ctx, runQuorvel(ctx, batchSteps(overrides)));
}
