// A console for benchmarks and fuzzing: shows nothing, answers every key wait
// with F10, and runs a given function as the user's shell.
#pragma once

#include <functional>

#include "console/console_device.h"
#include "console/text_screen.h"

class SilentConsole final : public ConsoleDevice, public CommandShell {
 public:
  explicit SilentConsole(std::function<void()> shell = {}) : shell_(std::move(shell)) {}
  void present(const TextScreen&) override {}
  KeyCode pollKey() override { return keys::kF10; }
  void waitForInput() override {}
  void beep() override {}
  void release(const TextScreen&) override {}
  int run(const TextScreen&) override {
    if (shell_) shell_();
    return 0;
  }

 private:
  std::function<void()> shell_;
};
