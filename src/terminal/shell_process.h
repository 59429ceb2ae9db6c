// Running the user's interactive shell on the terminal and waiting for it.
#pragma once

#include <span>
#include <string>

// The shell to run: $SHELL, or /bin/sh when it is unset or empty.
std::string userShell();

// Runs path with no arguments on the terminal ttyFd, with the program's
// environment plus the "NAME=value" entries given (which replace any of the
// same name), ignoring SIGINT and SIGQUIT meanwhile, then makes this
// process's group the terminal's foreground again. Returns 0, or errno when
// it could not start.
int runInteractiveShell(int ttyFd, const std::string& path,
                        std::span<const std::string> environment);
