#include "terminal/shell_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX leaves it to us

namespace {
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

[[noreturn]] void execShell(int ttyFd, int reportFd, const char* path, char* const argv[],
                            char* const envp[]) {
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
  ::execve(path, argv, envp);
  int error = errno;
  ssize_t ignored = ::write(reportFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}
}  // namespace

std::string userShell() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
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

  int report[2];
  int error = 0;
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
  } else {
    pid_t child = ::fork();
    if (child == 0) {
      char* argv[] = {argv0.data(), nullptr};
      execShell(ttyFd, report[1], path.c_str(), argv, envp.data());
    }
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
