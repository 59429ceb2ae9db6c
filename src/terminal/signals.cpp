#include "terminal/signals.h"

#include <unistd.h>

#include "process/start_signals.h"

namespace {
// A signal handler reaches only process-wide values: the hook it runs.
volatile ExitHook gExitHook = nullptr;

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
  if (ignoredAtStart(sig)) return;
  struct sigaction action {};
  // Nothing else interrupts the way out once it has begun.
  sigfillset(&action.sa_mask);
  action.sa_handler = endBySignal;
  ::sigaction(sig, &action, nullptr);
}

void ignore(int sig, struct sigaction* before) {
  struct sigaction ignored {};
  sigemptyset(&ignored.sa_mask);
  ignored.sa_handler = SIG_IGN;
  ::sigaction(sig, &ignored, before);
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
  recordStartSignals();
  ignore(SIGXFSZ, nullptr);
  ignore(SIGPIPE, nullptr);
  for (int sig : kEndingSignals) catchUnlessIgnored(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catchUnlessIgnored(sig);
}

void handleSignal(int sig, void (*handler)(int)) noexcept {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

TerminalStopsBlocked::TerminalStopsBlocked() noexcept : before_{} {
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &before_);
}

TerminalStopsBlocked::~TerminalStopsBlocked() {
  ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

ShellHandOffSignals::ShellHandOffSignals() noexcept {
  ignore(SIGINT, &interrupt_);
  ignore(SIGQUIT, &quit_);
}

ShellHandOffSignals::~ShellHandOffSignals() {
  ::sigaction(SIGINT, &interrupt_, nullptr);
  ::sigaction(SIGQUIT, &quit_, nullptr);
}
