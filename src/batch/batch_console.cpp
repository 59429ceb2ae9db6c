/*
 * Gathers transcribed text into one pending line and writes it out at each line break, without its
 * trailing spaces.
 */
#include "batch/batch_console.h"

#include <cerrno>
#include <string_view>

namespace {
constexpr std::string_view kProgramPrefix = "quorvel: ";
}  // namespace

ShellRun BatchConsole::runShell(const TextGrid&, std::span<const std::string>) {
  return {.program = "", .error = ENOTTY};
}

void BatchConsole::release(const TextGrid&) {
  breakLine();
  out_.flush();
}

void BatchConsole::breakLine() {
  std::size_t end = line_.find_last_not_of(' ');
  if (end != std::string::npos && (stopping_ || lines_ == Lines::kEvery)) {
    if (stopping_) out_ << kProgramPrefix;
    out_.write(line_.data(), static_cast<std::streamsize>(end + 1));
    out_.put('\n');
  }
  line_.clear();
}

void BatchConsole::beginStopMessage() {
  // Ends the pending line under the old state, so text from before the stop message gets no
  // prefix.
  breakLine();
  stopping_ = true;
}
