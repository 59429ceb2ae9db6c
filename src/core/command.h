// A program run as an argument list, without a shell, and how it ended: how a
// batch run sorts. Phases describe the command; the driver hands them the
// runner that starts it.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Command {
  std::vector<std::string> arguments;    // the program's name first, looked up in PATH
  std::vector<std::string> environment;  // NAME=VALUE, set over the program's own
  int output = -1;                       // its standard output when not -1: an open file
};

struct CommandResult {
  int startError = 0;  // errno when the program could not be started
  int exitCode = 0;    // its exit status, when it ended by itself
  int signal = 0;      // the signal that ended it, or 0
  bool succeeded() const { return startError == 0 && signal == 0 && exitCode == 0; }
};

using CommandRunner = std::function<CommandResult(const Command&)>;
