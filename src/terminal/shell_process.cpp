#include "terminal/shell_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {
const char* shellPath() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

[[noreturn]] void execShell(int ttyFd, int reportFd) {
  // The shell starts with the dispositions a login shell expects, not ours:
  // SIGINT and SIGQUIT we ignore while waiting; SIGTERM and SIGHUP would run
  // our exit hook in the child; SIGWINCH would write to our wake pipe; SIGXFSZ
  // and SIGPIPE we ignore, and an ignored disposition survives exec, so the
  // user's sort would not be stopped by a closed pipe; SIGTTOU we ignore
  // while taking the terminal back.
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGXFSZ, SIGPIPE, SIGTTOU}) {
    std::signal(sig, SIG_DFL);
  }
  // Nothing blocked is inherited either.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int target = 0; target <= 2; ++target) ::dup2(ttyFd, target);
  const char* path = shellPath();
  const char* name = std::strrchr(path, '/');
  name = name != nullptr ? name + 1 : path;
  ::execl(path, name, static_cast<char*>(nullptr));
  int error = errno;
  ssize_t ignored = ::write(reportFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}
}  // namespace

int runInteractiveShell(int ttyFd) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction oldInterrupt {};
  struct sigaction oldQuit {};
  ::sigaction(SIGINT, &ignore, &oldInterrupt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);

  int report[2];
  int error = 0;
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
  } else {
    pid_t child = ::fork();
    if (child == 0) execShell(ttyFd, report[1]);
    ::close(report[1]);
    if (child < 0) {
      error = errno;
    } else {
      ssize_t n = 0;
      while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
      }
      if (n != static_cast<ssize_t>(sizeof error)) error = 0;  // the shell started
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
    ::close(report[0]);
  }

  // An interactive shell with job control may leave its own group in front.
  struct sigaction oldTtou {};
  ::sigaction(SIGTTOU, &ignore, &oldTtou);
  ::tcsetpgrp(ttyFd, ::getpgrp());
  ::sigaction(SIGTTOU, &oldTtou, nullptr);
  ::sigaction(SIGINT, &oldInterrupt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return error;
}
