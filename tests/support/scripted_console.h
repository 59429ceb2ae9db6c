// The terminal's stand-in for tests: a keyboard that plays a script, a bell
// that counts, and a shell that runs a function.
#pragma once

#include <deque>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.h"
#include "console/text_grid.h"

class ScriptedConsole final : public ConsoleDevice {
 public:
  struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the key script ended before the screen returned") {}
  };

  void present(const TextGrid&) override {
    ++presents;
    if (onPresent) onPresent();
  }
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
  ShellRun runShell(const TextGrid& grid, std::span<const std::string> environment) override {
    ++shellRuns;
    cursorAtShell = grid.cursor();
    shellEnvironment.assign(environment.begin(), environment.end());
    return {shellProgram, shell ? shell() : 0};
  }
  void release(const TextGrid&) override { ++releases; }

  std::deque<KeyCode> keys;
  // The user's shell: what it does, and the error code of its start (0: it ran).
  std::function<int()> shell;
  std::function<void()> onPresent;  // something happening while the run goes on
  std::string shellProgram = "/bin/test-shell";
  int presents = 0;
  int beeps = 0;
  int releases = 0;
  int shellRuns = 0;
  CursorPosition cursorAtShell;
  std::vector<std::string> shellEnvironment;  // the entries the last shell was given
};

// Keys for typing text.
std::deque<KeyCode> typed(std::string_view text);

// The grid's rows without their trailing blanks.
std::vector<std::string> screenRows(const TextGrid& grid);
std::string screenRow(const TextGrid& grid, int row);
