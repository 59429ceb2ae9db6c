// The single way out of a run that returns: files closed, terminal given back.
#pragma once

#include "core/run_context.h"
#include "core/run_outcome.h"

// Writes out and closes what is still open, gives the terminal back with the
// screen left as it is, and returns the ending's exit status for main.
int endRun(RunContext& ctx, RunOutcome outcome);
