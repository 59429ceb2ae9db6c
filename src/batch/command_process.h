// Starting a program as an argument list, without a shell, and waiting for it;
// ending it when the program itself must end.
#pragma once

#include "core/command.h"

// Runs the command with this process's environment plus command.environment,
// standard input, output and error shared, and the signal dispositions this
// program was started with (nothing blocked), and waits for its end.
CommandResult runCommand(const Command& command);

// Ends the command runCommand is waiting for, if any: SIGTERM, a moment's
// wait, then SIGKILL, so that nothing of the run goes on writing in the folder
// after it has ended. Async-signal-safe: for the exit hook.
void stopRunningCommand() noexcept;
