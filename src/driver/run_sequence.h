// The phases of a run in their fixed order, from the settings load to the
// settings save; returns how the run ended.
#pragma once

#include <functional>

#include "core/run_context.h"
#include "core/run_outcome.h"

// What an interactive run and a batch run do differently; every other phase
// and check is the same for both.
struct RunSteps {
  using Step = std::function<PhaseResult(RunContext&)>;
  Step chooseOptions;  // the option screen, or the command line's overrides
  Step sort;           // the user's shell, or sort run as a program
  bool saveSettings = true;
};

// The full-screen run: the option screen, the hand-off to the user's shell,
// and the settings saved when the run completes.
RunSteps interactiveSteps();

RunOutcome runQuorvel(RunContext& ctx, const RunSteps& steps);
inline RunOutcome runQuorvel(RunContext& ctx) {
  return runQuorvel(ctx, interactiveSteps());
}
