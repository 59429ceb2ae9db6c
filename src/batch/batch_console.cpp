#include "batch/batch_console.h"

#include <cerrno>

ShellRun BatchConsole::runShell(const TextGrid&, std::span<const std::string>) {
  return {.program = "", .error = ENOTTY};
}

void BatchConsole::release(const TextGrid&) {
  breakLine();
  out_.flush();
}

void BatchConsole::breakLine() {
  std::size_t end = line_.find_last_not_of(' ');
  if (end != std::string::npos) {
    out_.write(line_.data(), static_cast<std::streamsize>(end + 1));
    out_.put('\n');
  }
  line_.clear();
}
