// The phases of a run in their fixed order, from the settings load to the
// settings save; returns how the run ended.
#pragma once

#include "driver/run_end.h"
#include "driver/run_state.h"

RunEnd runQuorvel(RunContext& ctx);
