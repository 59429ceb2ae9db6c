#include "driver/run_sequence.h"

#include "index/final_phase.h"
#include "options/option_screen.h"
#include "options/settings_file.h"
#include "workfile/build_work_file.h"
#include "workfile/sort_handoff.h"

RunOutcome runQuorvel(RunContext& ctx) {
  if (auto end = loadSettings(ctx)) return *end;
  if (auto end = runOptionScreen(ctx)) return *end;
  if (auto end = buildWorkFile(ctx)) return *end;
  runSortHandOff(ctx);
  if (auto end = runFinalPhase(ctx)) return *end;
  if (auto end = saveSettings(ctx)) return *end;
  return RunOutcome::kCompleted;
}
