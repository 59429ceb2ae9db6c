// The second half of a run: the final screen, the sorted file opened, checked
// and surveyed into a plan, and the pages of the plan written.
#pragma once

#include "core/run_context.h"
#include "core/run_outcome.h"

// nullopt when every page is written and both files are closed.
PhaseResult runFinalPhase(RunContext& ctx);
