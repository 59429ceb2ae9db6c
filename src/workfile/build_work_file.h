// The first half of a run: both passes over quorvel.htl, and quorvel.wrk
// written and reported.
#pragma once

#include "core/run_context.h"
#include "core/run_outcome.h"

// Pass 1 finds the sort column, the pass switch creates the work file, pass 2
// writes every entry into it; nullopt when the work file is complete.
PhaseResult buildWorkFile(RunContext& ctx);
