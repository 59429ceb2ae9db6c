// The line that stops a run when a file cannot be created, read or written.
#pragma once

#include <string_view>

#include "driver/run_end.h"
#include "driver/run_state.h"

// Beeps, prints "Could not <action> <name>: <reason>" on a line of its own and
// leaves the cursor under it. Returns the ending for the phase to hand back.
RunEnd reportFileFailure(RunContext& ctx, std::string_view action, std::string_view name,
                         int error);
