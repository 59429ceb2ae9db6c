// Running the user's interactive shell on the terminal and waiting for it.
#pragma once

// Runs $SHELL (or /bin/sh) with no arguments on the terminal ttyFd, ignoring
// SIGINT and SIGQUIT meanwhile, then makes this process's group the
// terminal's foreground again. Returns 0, or errno when it could not start.
int runInteractiveShell(int ttyFd);
