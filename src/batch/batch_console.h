// The console of a batch run: no terminal and no keys. Every line the screen
// would show goes as text to a stream (standard error), blank lines left out.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "console/console_device.h"

class BatchConsole final : public ConsoleDevice {
 public:
  explicit BatchConsole(std::ostream& out) : out_(out) {}

  void present(const TextGrid&) override {}
  KeyCode pollKey() override { return keys::kNone; }
  void waitForInput() override {}
  void beep() override {}
  // There is no shell to hand over to without a terminal.
  int runShell(const TextGrid&) override;
  void release(const TextGrid&) override;
  void transcribe(std::string_view text) override { line_.append(text); }
  void breakLine() override;

 private:
  std::ostream& out_;
  std::string line_;
};
