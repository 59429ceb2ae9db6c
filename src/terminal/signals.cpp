#include "terminal/signals.h"

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <iterator>

#include "process/start_signals.h"

namespace {
// A signal handler reaches only process-wide values: the hooks it runs, the
// thread on its way out, the handlers a runtime had set for the faults, and
// the stack a fault's handler runs on.
volatile ExitHook gExitHook = nullptr;
volatile ExitHook gFaultHook = nullptr;
std::atomic<pid_t> gLeavingThread{0};

// Signals whose default action ends the process although nothing in it went
// wrong: someone outside asks it to stop.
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

// Faults: the terminal is given back and the process then dies of the signal
// at its default action, core dump included. SIGTRAP and SIGSYS keep their
// default: a debugger's breakpoint, a filter's verdict.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// A handler found in place of the default (a sanitizer's: a process starts
// with none), which reports a fault the kernel found once ours has run.
struct sigaction gRuntimeHandlers[std::size(kFaultSignals)]{};
// Room for the handler when the fault is the main thread's stack running out.
constexpr std::size_t kFaultStackSize = std::size_t{64} * 1024;
alignas(16) char gFaultStack[kFaultStackSize];

// The first thread to begin the way out finishes it and ends the process;
// another waits for that end. The same thread coming back, a fault inside
// the hook, gets false and goes straight on to its end.
bool firstOut() noexcept {
  const pid_t self = ::gettid();
  pid_t none = 0;
  if (gLeavingThread.compare_exchange_strong(none, self)) return true;
  if (none != self) {
    for (;;) ::pause();
  }
  return false;
}

void endBySignal(int sig) {
  exitNow(128 + sig);
}

void setDefault(int sig) noexcept {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  ::sigaction(sig, &action, nullptr);
}

bool isRuntimeHandler(const struct sigaction& action) {
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void endByFault(int sig, siginfo_t* info, void* context) {
  // From here on a fault, in the hook or anywhere, ends the process at once.
  for (int fault : kFaultSignals) setDefault(fault);
  if (firstOut()) {
    if (ExitHook hook = gFaultHook) hook();
  }
  // A code above 0 but SI_KERNEL's: the fault of an instruction, not a kill,
  // an abort's raise or a tracer's signal.
  const bool foundByKernel = info->si_code > 0 && info->si_code != SI_KERNEL;
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    const struct sigaction& runtime = gRuntimeHandlers[i];
    if (kFaultSignals[i] != sig || !foundByKernel || !isRuntimeHandler(runtime)) continue;
    if ((runtime.sa_flags & SA_SIGINFO) != 0) {
      runtime.sa_sigaction(sig, info, context);
    } else {
      runtime.sa_handler(sig);
    }
  }
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  // Ends the process here; a fault of an instruction would also end it once
  // the handler returned, as the instruction runs again.
  ::raise(sig);
}

// On the stack already set for this thread (a sanitizer sets its own), or else
// on ours.
void useFaultStack() noexcept {
  stack_t now{};
  if (::sigaltstack(nullptr, &now) == 0 && (now.ss_flags & SS_DISABLE) == 0) return;
  stack_t ours{};
  ours.ss_sp = gFaultStack;
  ours.ss_size = sizeof gFaultStack;
  ::sigaltstack(&ours, nullptr);
}

// Caught whatever the disposition at start: an ignored fault the kernel finds
// still ends the process, so ignoring one never meant going on.
void catchFaults() noexcept {
  useFaultStack();
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  for (int fault : kFaultSignals) sigdelset(&action.sa_mask, fault);
  action.sa_sigaction = endByFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    struct sigaction before {};
    ::sigaction(kFaultSignals[i], &action, &before);
    if (before.sa_sigaction != endByFault) gRuntimeHandlers[i] = before;
  }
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

void setFaultHook(ExitHook hook) noexcept {
  gFaultHook = hook;
}

void exitNow(int status) noexcept {
  if (firstOut()) {
    if (ExitHook hook = gExitHook) hook();
  }
  ::_exit(status);
}

void installSignalHandlers() {
  recordStartSignals();
  ignore(SIGXFSZ, nullptr);
  ignore(SIGPIPE, nullptr);
  for (int sig : kEndingSignals) catchUnlessIgnored(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catchUnlessIgnored(sig);
  catchFaults();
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
