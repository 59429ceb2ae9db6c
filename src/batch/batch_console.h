// The console of a batch run: no terminal and no keys. Every line the screen
// would show goes as text to a stream (standard error), blank lines left out;
// quiet, only the message a failed run stops on.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "console/console_device.h"

class BatchConsole final : public ConsoleDevice {
 public:
  enum class Lines {
    kEvery,     // every line the screen would show
    kStopOnly,  // the message a failed run stops on, and nothing else
  };
  explicit BatchConsole(std::ostream& out, Lines lines = Lines::kEvery)
      : out_(out), lines_(lines) {}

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
  // The lines of the message a run stops on are said as the program's own on
  // standard error, "quorvel: " before each.
  void beginStopMessage() override;
  // Kept for the run's caller, which says it with what helps (batch_run.cpp).
  void hint(std::string_view text) override { hint_ = text; }
  const std::string& hint() const { return hint_; }

 private:
  std::ostream& out_;
  Lines lines_;
  bool stopping_ = false;
  std::string line_;
  std::string hint_;
};
