// Running the user's interactive shell on the terminal and waiting for it;
// ending it and whatever it runs when the program itself must end.
#pragma once

#include <span>
#include <string>

// The shell to run: $SHELL, or /bin/sh when it is unset or empty.
std::string userShell();

// Runs path with no arguments on the terminal ttyFd, in a process group of
// its own in the terminal's foreground, with the program's environment plus
// the "NAME=value" entries given (which replace any of the same name).
// Ignores SIGINT and SIGQUIT meanwhile, then makes this process's group the
// terminal's foreground again. Returns 0, or errno when it could not start.
int runInteractiveShell(int ttyFd, const std::string& path,
                        std::span<const std::string> environment);

// Whether the shell runs now: the terminal is the shell's.
bool shellIsRunning() noexcept;

// Hangs up the shell's process group and the terminal's foreground job,
// waits a moment for the shell to end, and makes this process's group the
// terminal's foreground again. SIGTTOU must be blocked. Does nothing when no
// shell runs. Async-signal-safe: for the exit hook.
void hangUpShell(int ttyFd) noexcept;
