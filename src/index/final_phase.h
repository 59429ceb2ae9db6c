// The second half of a run: the final screen, the sorted file opened, checked
// and counted, and the pages written from it.
#pragma once

#include "core/run_context.h"
#include "core/run_outcome.h"

// nullopt when every page is written and both files are closed.
PhaseResult runFinalPhase(RunContext& ctx);
