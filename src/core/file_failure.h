// The line that stops a run when a file cannot be opened, created, read or written.
#pragma once

#include "core/file_error.h"
#include "core/run_context.h"
#include "core/run_outcome.h"

// Beeps, prints the failure's line on a line of its own and leaves the cursor
// under it. Returns the ending for the phase to hand back.
RunOutcome reportFileFailure(RunContext& ctx, const FileError& failure);
