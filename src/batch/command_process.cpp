/*
 * Starts a command as a child process, waits for it and turns its wait status into a result, the
 * child's pid kept in a global for stopRunningCommand.
 */
#include "batch/command_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "process/child_process.h"

namespace {
// The child runCommand waits for, 0 when none: the exit hook must reach it
// from a signal handler.
volatile pid_t gRunningCommand = 0;
}  // namespace

CommandResult runCommand(const Command& command) {
  CommandResult result;
  if (command.arguments.empty()) {
    result.startError = EINVAL;
    return result;
  }
  ChildProgram program;
  program.path = command.arguments.front();
  program.searchPath = true;
  program.arguments = command.arguments;
  program.environment = command.environment;
  if (command.output >= 0) program.descriptors.push_back({command.output, STDOUT_FILENO});
  if (int error = startChild(program, gRunningCommand)) {
    result.startError = error;
    return result;
  }
  // The wait uses its own copy of the pid, since stopRunningCommand can set the global to 0 from a
  // signal handler.
  const pid_t child = gRunningCommand;
  int status = 0;
  int error = waitForChild(child, status);
  // The system may reuse a reaped child's pid, so it must not stay here to be signalled.
  gRunningCommand = 0;
  if (error != 0) {
    result.startError = error;
    return result;
  }
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

void stopRunningCommand() noexcept {
  stopChild(gRunningCommand, SIGTERM, false);
  gRunningCommand = 0;
}
