#include "terminal/shell_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "process/child_process.h"
#include "terminal/signals.h"

namespace {
// The running shell's process group (its pid), 0 when none runs: the exit
// hook must reach it from a signal handler.
volatile pid_t gShellGroup = 0;

// Waits until the shell ends. A shell that stops itself (a job-control
// shell's suspend) would leave no one reading the terminal: it is continued.
void waitForShell(int ttyFd, pid_t child) {
  for (ChildWait wait = waitForChild(child, WUNTRACED); wait.ok() && WIFSTOPPED(wait.status);
       wait = waitForChild(child, WUNTRACED)) {
    ::tcsetpgrp(ttyFd, child);
    ::kill(-child, SIGCONT);
  }
}
}  // namespace

std::string userShell() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

bool shellIsRunning() noexcept {
  return gShellGroup != 0;
}

void hangUpShell(int ttyFd) noexcept {
  pid_t group = gShellGroup;
  if (group == 0) return;
  // The job in front when the shell started one, then the shell's group.
  pid_t front = ::tcgetpgrp(ttyFd);
  if (front > 0 && front != group && front != ::getpgrp()) {
    ::kill(-front, SIGHUP);
    ::kill(-front, SIGCONT);  // a stopped job sees the hang-up too
  }
  stopChild(group, SIGHUP, true);
  gShellGroup = 0;
  ::tcsetpgrp(ttyFd, ::getpgrp());
}

int runInteractiveShell(int ttyFd, const std::string& path,
                        std::span<const std::string> environment) {
  ChildProgram shell;
  shell.path = path;
  std::string_view name = path;
  name.remove_prefix(name.rfind('/') + 1);  // npos + 1 is 0: a bare name stays whole
  shell.arguments = {std::string(name)};
  shell.environment.assign(environment.begin(), environment.end());
  // A group of its own in the terminal's foreground, as a job-control shell
  // gives each job: keys like Ctrl-C reach the shell and what it runs, not
  // us, and the way out can hang the whole group up.
  shell.foregroundOf = ttyFd;
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
    shell.descriptors.push_back({ttyFd, target});
  }

  int error = 0;
  {
    // While the shell is in front we are a background group: handing the
    // terminal around must not stop us.
    ShellHandOffSignals during;
    error = startChild(shell, gShellGroup);
    if (error == 0) {
      waitForShell(ttyFd, gShellGroup);
      gShellGroup = 0;
    }
    // The shell's group, or a job it left there, may still be in front.
    ::tcsetpgrp(ttyFd, ::getpgrp());
  }
  return error;
}
