#include "terminal/shell_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "terminal/exit_hook.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX leaves it to us

namespace {
// The running shell's process group (its pid), 0 when none runs: the exit
// hook must reach it from a signal handler.
volatile pid_t gShellGroup = 0;

// How long the way out waits for a hung-up shell before it is killed.
constexpr int kHangUpWaitSteps = 50;
constexpr long kHangUpStepNs = 10'000'000;

std::string_view nameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

// The program's environment with the given entries put in.
std::vector<std::string> shellEnvironment(std::span<const std::string> added) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view name = nameOf(*entry);
    bool replaced = false;
    for (const std::string& add : added) replaced = replaced || nameOf(add) == name;
    if (!replaced) entries.emplace_back(*entry);
  }
  entries.insert(entries.end(), added.begin(), added.end());
  return entries;
}

// In the child, between fork and exec: async-signal-safe calls only. Every
// signal is blocked on entry.
[[noreturn]] void execShell(int ttyFd, int reportFd, const char* path, char* const argv[],
                            char* const envp[]) {
  // A group of its own in the terminal's foreground, as a job-control shell
  // gives each job: keys like Ctrl-C reach the shell and what it runs, not
  // us, and the way out can hang the whole group up. SIGTTOU is blocked, so
  // asking for the foreground from the background does not stop the child.
  ::setpgid(0, 0);
  ::tcsetpgrp(ttyFd, ::getpid());
  for (int target = 0; target <= 2; ++target) ::dup2(ttyFd, target);
  restoreStartSignals();
  ::execve(path, argv, envp);
  int error = errno;
  ssize_t ignored = ::write(reportFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

void pauseStep() {
  timespec step{0, kHangUpStepNs};
  ::nanosleep(&step, nullptr);
}

// Waits until the shell ends. A shell that stops itself (a job-control
// shell's suspend) would leave no one reading the terminal: it is continued.
void waitForShell(int ttyFd, pid_t child) {
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(child, &status, WUNTRACED);
    if (done < 0 && errno == EINTR) continue;
    if (done != child || !WIFSTOPPED(status)) return;
    ::tcsetpgrp(ttyFd, child);
    ::kill(-child, SIGCONT);
  }
}

bool waitEnded(pid_t child) {
  int status = 0;
  for (int i = 0; i < kHangUpWaitSteps; ++i) {
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno == ECHILD)) return true;
    pauseStep();
  }
  return false;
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
  // The shell's group, and the job in front when the shell started one.
  pid_t front = ::tcgetpgrp(ttyFd);
  const pid_t targets[] = {group, front != group && front != ::getpgrp() ? front : 0};
  for (pid_t target : targets) {
    if (target <= 0) continue;
    ::kill(-target, SIGHUP);
    ::kill(-target, SIGCONT);  // a stopped job sees the hang-up too
  }
  if (!waitEnded(group)) {
    ::kill(-group, SIGKILL);
    waitEnded(group);
  }
  gShellGroup = 0;
  ::tcsetpgrp(ttyFd, ::getpgrp());
}

int runInteractiveShell(int ttyFd, const std::string& path,
                        std::span<const std::string> environment) {
  std::string_view name = path;
  name.remove_prefix(name.rfind('/') + 1);  // npos + 1 is 0: a bare name stays whole
  std::string argv0(name);
  std::vector<std::string> entries = shellEnvironment(environment);
  std::vector<char*> envp(entries.size() + 1, nullptr);
  std::transform(entries.begin(), entries.end(), envp.begin(),
                 [](std::string& entry) { return entry.data(); });

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction oldInterrupt {};
  struct sigaction oldQuit {};
  ::sigaction(SIGINT, &ignore, &oldInterrupt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  // While the shell is in front we are a background group: handing the
  // terminal around must not stop us.
  sigset_t ttou;
  sigset_t before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &before);

  int report[2];
  int error = 0;
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
  } else {
    // No handler of ours may run in the child, and the way out must know the
    // child's group as soon as it exists.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, &old);
    pid_t child = ::fork();
    if (child == 0) {
      char* argv[] = {argv0.data(), nullptr};
      execShell(ttyFd, report[1], path.c_str(), argv, envp.data());
    }
    if (child < 0) {
      error = errno;
    } else {
      ::setpgid(child, child);  // also done by the child; whichever comes first
      gShellGroup = child;
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    ::close(report[1]);
    if (child > 0) {
      ssize_t n = 0;
      while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
      }
      if (n != static_cast<ssize_t>(sizeof error)) error = 0;  // the shell started
      waitForShell(ttyFd, child);
      gShellGroup = 0;
    }
    ::close(report[0]);
  }

  // The shell's group, or a job it left there, may still be in front.
  ::tcsetpgrp(ttyFd, ::getpgrp());
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGINT, &oldInterrupt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return error;
}
