#include "terminal/exit_hook.h"

#include <unistd.h>

#include <csignal>

namespace {
// A signal handler reaches only process-wide values.
volatile ExitHook gExitHook = nullptr;

void endBySignal(int sig) {
  exitNow(128 + sig);
}
}  // namespace

void setExitHook(ExitHook hook) noexcept {
  gExitHook = hook;
}

void exitNow(int status) noexcept {
  if (ExitHook hook = gExitHook) hook();
  ::_exit(status);
}

void installSignalHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &action, nullptr);
  ::sigaction(SIGPIPE, &action, nullptr);
  action.sa_handler = endBySignal;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}
