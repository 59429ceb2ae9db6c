#include "core/held_signals.h"

#include <pthread.h>

#include <initializer_list>

sigset_t signalsToHold() noexcept {
  sigset_t held;
  ::sigfillset(&held);
  // A fault must end the process at once, core dump included: blocked, it
  // would kill it all the same, without a handler's chance.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    ::sigdelset(&held, fault);
  }
  return held;
}

HeldSignals::HeldSignals() noexcept {
  sigset_t held = signalsToHold();
  ::pthread_sigmask(SIG_BLOCK, &held, &before_);
}

HeldSignals::~HeldSignals() {
  ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}
