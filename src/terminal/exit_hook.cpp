#include "terminal/exit_hook.h"

#include <unistd.h>

#include <array>
#include <csignal>

namespace {
// A signal handler reaches only process-wide values.
volatile ExitHook gExitHook = nullptr;

// The dispositions found at start, for the children we run. Written once,
// before any child exists.
std::array<struct sigaction, NSIG> gStartActions{};
std::array<bool, NSIG> gStartKnown{};

// Signals whose default action ends the process although nothing in it went
// wrong: someone outside asks it to stop. Faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS) keep their default, core dump included.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
    SIGTERM,   SIGXCPU, SIGIO,   SIGVTALRM, SIGPROF,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void endBySignal(int sig) {
  exitNow(128 + sig);
}

void catchUnlessIgnored(int sig) {
  if (gStartKnown[sig] && gStartActions[sig].sa_handler == SIG_IGN) return;
  struct sigaction action {};
  // Nothing else interrupts the way out once it has begun.
  sigfillset(&action.sa_mask);
  action.sa_handler = endBySignal;
  ::sigaction(sig, &action, nullptr);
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
  for (int sig = 1; sig < NSIG; ++sig) {
    gStartKnown[sig] = ::sigaction(sig, nullptr, &gStartActions[sig]) == 0;
  }
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  for (int sig : kEndingSignals) catchUnlessIgnored(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catchUnlessIgnored(sig);
}

void restoreStartSignals() noexcept {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (gStartKnown[sig] && sig != SIGKILL && sig != SIGSTOP) {
      ::sigaction(sig, &gStartActions[sig], nullptr);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}
