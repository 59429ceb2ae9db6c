// What every phase is handed: the settings, the shared run state, the screen
// and the pages' head lines.
#pragma once

#include "console/text_screen.h"
#include "core/run_state.h"
#include "core/settings.h"

struct RunContext {
  Settings settings;
  RunState state;
  TextScreen& screen;
  PageHead pageHead{};
};
