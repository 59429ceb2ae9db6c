// A whole run's context over a stand-in console, as main builds it over the
// terminal.
#pragma once

#include <utility>

#include "console/text_screen.h"
#include "core/run_context.h"
#include "support/scripted_console.h"
#include "support/silent_console.h"

template <class Console>
struct RunHarness {
  template <class... Args>
  explicit RunHarness(Args&&... args) : console(std::forward<Args>(args)...) {}
  RunHarness(const RunHarness&) = delete;
  RunHarness& operator=(const RunHarness&) = delete;

  Console console;
  TextScreen screen{console};
  RunContext ctx{Settings{}, RunState{}, screen};
};

using TestRun = RunHarness<ScriptedConsole>;
using SilentRun = RunHarness<SilentConsole>;
