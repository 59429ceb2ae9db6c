// The console of a batch run: no terminal and no keys. Every line the screen
// would show goes as text to a stream (standard error), blank lines left out.
#pragma once

#include <ostream>
#include <span>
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
  // A batch run sorts without a shell and never hands over to one; without a
  // terminal there is none to run: returns no program tried and ENOTTY.
  ShellRun runShell(const TextGrid&, std::span<const std::string>) override;
  void release(const TextGrid&) override;
  void transcribe(std::string_view text) override { line_.append(text); }
  void breakLine() override;

 private:
  std::ostream& out_;
  std::string line_;
};
