// Starting a program as an argument list, without a shell, and waiting for it.
#pragma once

#include "core/command.h"

// Runs the command with this process's environment plus command.environment,
// standard input, output and error shared, and the signal dispositions and
// mask a program expects (nothing ignored or blocked), and waits for its end.
CommandResult runCommand(const Command& command);
