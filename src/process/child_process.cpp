#include "process/child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string_view>

#include "process/start_signals.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX leaves it to us

namespace {
// How long stopChild waits for a child to end before it is killed.
constexpr int kStopWaitSteps = 50;
constexpr long kStopStepNs = 10'000'000;

std::string_view nameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers(strings.size() + 1, nullptr);
  std::transform(strings.begin(), strings.end(), pointers.begin(),
                 [](std::string& s) { return s.data(); });
  return pointers;
}

// Whether the child ended within the wait; reaps it. Async-signal-safe.
bool endedWithin(pid_t child) noexcept {
  int status = 0;
  for (int i = 0; i < kStopWaitSteps; ++i) {
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno == ECHILD)) return true;
    timespec step{0, kStopStepNs};
    ::nanosleep(&step, nullptr);
  }
  return false;
}

// The file actions of a child: into its terminal's foreground first (the
// group is made before any file action), then the descriptors.
int addFileActions(posix_spawn_file_actions_t& files, const ChildProgram& program) {
  if (program.foregroundOf >= 0) {
    if (int error = posix_spawn_file_actions_addtcsetpgrp_np(&files, program.foregroundOf))
      return error;
  }
  for (const DescriptorCopy& copy : program.descriptors) {
    // A copy onto itself clears close-on-exec, so the child keeps it.
    if (int error = posix_spawn_file_actions_adddup2(&files, copy.from, copy.to)) return error;
  }
  return 0;
}

// The child's attributes: the dispositions of the program's start (an ignored
// SIGPIPE or SIGINT of ours would survive the exec), an empty signal mask,
// and a process group of its own when it goes to a terminal's foreground.
int setAttributes(posix_spawnattr_t& attributes, const ChildProgram& program) {
  sigset_t defaults = defaultedInChild();
  sigset_t none;
  ::sigemptyset(&none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (program.foregroundOf >= 0) flags |= POSIX_SPAWN_SETPGROUP;
  if (int error = posix_spawnattr_setsigdefault(&attributes, &defaults)) return error;
  if (int error = posix_spawnattr_setsigmask(&attributes, &none)) return error;
  if (int error = posix_spawnattr_setpgroup(&attributes, 0)) return error;
  return posix_spawnattr_setflags(&attributes, flags);
}

// Spawns with every signal blocked here, so that no handler runs between the
// child's start and started being written.
int spawn(const ChildProgram& program, const posix_spawn_file_actions_t& files,
          const posix_spawnattr_t& attributes, char* const argv[], char* const envp[],
          volatile pid_t& started) {
  sigset_t all;
  sigset_t before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  pid_t child = 0;
  // Where the program cannot be run, the spawn says why in its result.
  int error = program.searchPath
                  ? posix_spawnp(&child, program.path.c_str(), &files, &attributes, argv, envp)
                  : posix_spawn(&child, program.path.c_str(), &files, &attributes, argv, envp);
  if (error == 0) started = child;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return error;
}
}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view name = nameOf(*entry);
    bool replaced = std::any_of(additions.begin(), additions.end(),
                                [name](const std::string& add) { return nameOf(add) == name; });
    if (!replaced) entries.emplace_back(*entry);
  }
  entries.insert(entries.end(), additions.begin(), additions.end());
  return entries;
}

int startChild(const ChildProgram& program, volatile pid_t& started) {
  started = 0;
  if (program.path.empty() || program.arguments.empty()) return EINVAL;
  std::vector<std::string> arguments = program.arguments;
  std::vector<std::string> environment = childEnvironment(program.environment);
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);

  posix_spawn_file_actions_t files;
  if (int error = posix_spawn_file_actions_init(&files)) return error;
  posix_spawnattr_t attributes;
  int error = posix_spawnattr_init(&attributes);
  if (error == 0) {
    error = addFileActions(files, program);
    if (error == 0) error = setAttributes(attributes, program);
    if (error == 0) error = spawn(program, files, attributes, argv.data(), envp.data(), started);
    posix_spawnattr_destroy(&attributes);
  }
  posix_spawn_file_actions_destroy(&files);
  return error;
}

ChildWait waitForChild(pid_t child, int options) {
  ChildWait wait;
  while (::waitpid(child, &wait.status, options) < 0) {
    if (errno != EINTR) return {0, errno};
  }
  return wait;
}

void stopChild(pid_t child, int signal, bool wholeGroup) noexcept {
  if (child <= 0) return;
  pid_t target = wholeGroup ? -child : child;
  ::kill(target, signal);
  ::kill(target, SIGCONT);
  if (!endedWithin(child)) {
    ::kill(target, SIGKILL);
    endedWithin(child);
  }
}
