// A console for benchmarks and fuzzing: shows nothing, answers every key wait
// with F10, and runs a given function as the user's shell.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <utility>

#include "console/console_device.h"

class SilentConsole final : public ConsoleDevice {
 public:
  explicit SilentConsole(std::function<void()> shell = {}) : shell_(std::move(shell)) {}
  void present(const TextGrid&) override {}
  KeyCode pollKey() override { return keys::kF10; }
  void waitForInput() override {}
  void beep() override {}
  ShellRun runShell(const TextGrid&, std::span<const std::string>) override {
    if (shell_) shell_();
    return {};
  }
  void release(const TextGrid&) override {}

 private:
  std::function<void()> shell_;
};
