// The single way out of a run.
#pragma once

#include "driver/run_end.h"
#include "driver/run_state.h"

// Writes out and closes what is still open, gives the terminal back with the
// screen left as it is, and ends the process with the ending's exit status.
[[noreturn]] void endRun(RunContext& ctx, RunEnd end);
