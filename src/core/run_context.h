// What every phase is handed: the settings, the shared run state and the screen.
#pragma once

#include "console/text_screen.h"
#include "core/run_state.h"
#include "core/settings.h"

struct RunContext {
  Settings settings;
  RunState state;
  TextScreen& screen;
};
