// The phases of a run in their fixed order, from the settings load to the
// settings save; returns how the run ended.
#pragma once

#include "core/run_context.h"
#include "core/run_outcome.h"

RunOutcome runQuorvel(RunContext& ctx);
