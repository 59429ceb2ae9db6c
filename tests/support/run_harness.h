// A whole run's context over a stand-in console, as main builds it over the
// terminal, and with the thread count it takes from the environment, so that
// QUORVEL_THREADS=4 runs every test on four threads.
#pragma once

#include <utility>

#include "console/text_screen.h"
#include "core/parallelism.h"
#include "core/run_context.h"
#include "support/scripted_console.h"
#include "support/silent_console.h"

template <class Console>
struct RunHarness {
  template <class... Args>
  explicit RunHarness(Args&&... args) : console(std::forward<Args>(args)...) {
    if (auto forced = parallelismFromEnvironment()) ctx.state.parallelism = *forced;
  }
  RunHarness(const RunHarness&) = delete;
  RunHarness& operator=(const RunHarness&) = delete;

  Console console;
  TextScreen screen{console};
  RunContext ctx{Settings{}, RunState{}, screen};
};

using TestRun = RunHarness<ScriptedConsole>;
using SilentRun = RunHarness<SilentConsole>;
