// Stand-ins for the terminal in tests: a keyboard that plays a script, a bell
// that counts, and a shell that runs a function.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console_device.h"
#include "console/text_screen.h"
#include "driver/run_state.h"

class ScriptedConsole final : public ConsoleDevice, public CommandShell {
 public:
  struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the key script ended before the screen returned") {}
  };

  void present(const TextScreen&) override { ++presents; }
  KeyCode pollKey() override {
    if (keys.empty()) return keys::kNone;
    KeyCode key = keys.front();
    keys.pop_front();
    return key;
  }
  void waitForInput() override {
    if (keys.empty()) throw ScriptEnded();
  }
  void beep() override { ++beeps; }
  void release(const TextScreen&) override { ++releases; }
  int run(const TextScreen& screen) override {
    ++shellRuns;
    cursorAtShell = screen.cursor();
    return shell ? shell() : 0;
  }

  std::deque<KeyCode> keys;
  std::function<int()> shell;
  int presents = 0;
  int beeps = 0;
  int releases = 0;
  int shellRuns = 0;
  CursorPosition cursorAtShell;
};

// Keys for typing text.
std::deque<KeyCode> typed(std::string_view text);

// The grid's rows without their trailing blanks.
std::vector<std::string> screenRows(const TextScreen& screen);
std::string screenRow(const TextScreen& screen, int row);

// A run context over a scripted console.
struct TestRun {
  ScriptedConsole console;
  TextScreen screen{console};
  RunContext ctx{Settings{}, RunState{}, screen, console};
};
