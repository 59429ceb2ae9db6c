#include "driver/run_sequence.h"

#include "core/leftover_files.h"
#include "index/final_phase.h"
#include "options/option_screen.h"
#include "options/settings_file.h"
#include "workfile/build_work_file.h"
#include "workfile/sort_handoff.h"

RunSteps interactiveSteps() {
  return {runOptionScreen,
          [](RunContext& ctx) -> PhaseResult {
            runSortHandOff(ctx);
            return std::nullopt;
          },
          true};
}

RunOutcome runQuorvel(RunContext& ctx, const RunSteps& steps) {
  // The caller holds the folder's lock, so the hidden files of a killed run
  // are nobody's now: they go before anything is written.
  removeLeftoverTempFiles();
  if (auto end = loadSettings(ctx)) return *end;
  if (auto end = steps.chooseOptions(ctx)) return *end;
  if (auto end = buildWorkFile(ctx)) return *end;
  if (auto end = steps.sort(ctx)) return *end;
  if (auto end = runFinalPhase(ctx)) return *end;
  if (steps.saveSettings) {
    if (auto end = saveSettings(ctx)) return *end;
  }
  return RunOutcome::kCompleted;
}
