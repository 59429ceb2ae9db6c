// What every phase is handed: the settings, the shared run state, the screen
// and the pages' head lines.
#pragma once

#include <string>

#include "console/text_screen.h"
#include "core/run_state.h"
#include "core/settings.h"

struct RunContext {
  Settings settings;
  RunState state;
  TextScreen& screen;
  PageHead pageHead{};
  // The locales a batch run orders and files the titles by ("de", "en,ru");
  // empty: byte order and the letters A to Z.
  std::string alphabet{};
};
