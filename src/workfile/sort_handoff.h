// The hand-off to the user's sort: the sort column and command line, then the
// user's shell until they leave it.
#pragma once

#include "driver/run_state.h"

void runSortHandOff(RunContext& ctx);
