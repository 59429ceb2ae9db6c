#include "batch/command_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>
#include <string_view>

namespace {
// The child runCommand waits for, 0 when none: the exit hook must reach it
// from a signal handler. A signal that comes between the start and this
// being set leaves the child to finish on its own.
volatile pid_t gRunningCommand = 0;

// How long the way out waits for the command to end before it is killed.
constexpr int kStopWaitSteps = 50;
constexpr long kStopStepNs = 10'000'000;

bool waitEnded(pid_t child) noexcept {
  int status = 0;
  for (int i = 0; i < kStopWaitSteps; ++i) {
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno == ECHILD)) return true;
    timespec step{0, kStopStepNs};
    ::nanosleep(&step, nullptr);
  }
  return false;
}

// Our environment with the command's NAME=VALUE entries in place of ours.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
  auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view own = *entry;
    bool replaced = false;
    for (const std::string& override : overrides) replaced |= nameOf(override) == nameOf(own);
    if (!replaced) merged.emplace_back(own);
  }
  merged.insert(merged.end(), overrides.begin(), overrides.end());
  return merged;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers(strings.size() + 1, nullptr);
  std::transform(strings.begin(), strings.end(), pointers.begin(),
                 [](std::string& s) { return s.data(); });
  return pointers;
}
}  // namespace

CommandResult runCommand(const Command& command) {
  CommandResult result;
  if (command.arguments.empty()) {
    result.startError = EINVAL;
    return result;
  }
  std::vector<std::string> arguments = command.arguments;
  std::vector<std::string> environment = mergedEnvironment(command.environment);
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);

  // We ignore SIGPIPE and SIGXFSZ, and an ignored disposition survives exec:
  // the program gets the defaults back, and an empty signal mask.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // posix_spawnp is fork and exec in one call, and reports a failed exec as
  // its own result.
  posix_spawn_file_actions_t files;
  int error = posix_spawn_file_actions_init(&files);
  if (error == 0 && command.output >= 0) {
    error = posix_spawn_file_actions_adddup2(&files, command.output, STDOUT_FILENO);
  }
  pid_t child = 0;
  if (error == 0) {
    error = posix_spawnp(&child, argv[0], &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
  }
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    result.startError = error;
    return result;
  }
  gRunningCommand = child;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      gRunningCommand = 0;
      result.startError = errno;
      return result;
    }
  }
  gRunningCommand = 0;
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

void stopRunningCommand() noexcept {
  pid_t child = gRunningCommand;
  if (child <= 0) return;
  ::kill(child, SIGTERM);
  if (!waitEnded(child)) {
    ::kill(child, SIGKILL);
    waitEnded(child);
  }
  gRunningCommand = 0;
}
