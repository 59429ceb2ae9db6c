#include "driver/batch_run.h"

#include <utility>

#include "batch/batch_console.h"
#include "batch/command_process.h"
#include "driver/end_run.h"
#include "workfile/batch_sort.h"

RunSteps batchSteps(const SettingsOverrides& overrides, CommandRunner runner) {
  return {[overrides](RunContext& ctx) { return applySettingsOverrides(ctx, overrides); },
          [runner = std::move(runner)](RunContext& ctx) { return runBatchSort(ctx, runner); },
          false};
}

int runBatch(const SettingsOverrides& overrides, std::ostream& screenLines) {
  BatchConsole console(screenLines);
  TextScreen screen(console);
  RunContext ctx{Settings{}, RunState{}, screen};
  return endRun(ctx, runQuorvel(ctx, batchSteps(overrides, runCommand)));
}
