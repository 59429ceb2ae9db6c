// The single way out of a run that returns: files closed, terminal given back.
#pragma once

#include "core/run_context.h"
#include "core/run_outcome.h"

// Closes what is still open, removes every file not put in place, gives the
// terminal back with the screen left as it is, and returns the ending's exit
// status for main.
int endRun(RunContext& ctx, RunOutcome outcome);

// For the endings that cannot return (a signal, a lost terminal): removes
// every temporary file of the run. Async-signal-safe.
void removeUnplacedFiles() noexcept;
