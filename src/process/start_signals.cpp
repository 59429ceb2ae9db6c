#include "process/start_signals.h"

#include <array>

namespace {
// Written once at start, before any thread or handler exists; read by the
// signal handlers' set-up and by each start of a child.
std::array<bool, NSIG> gIgnoredAtStart{};
}  // namespace

void recordStartSignals() noexcept {
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now {};
    gIgnoredAtStart[sig] = ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
  }
}

bool ignoredAtStart(int sig) noexcept {
  return sig > 0 && sig < NSIG && gIgnoredAtStart[sig];
}

sigset_t defaultedInChild() noexcept {
  sigset_t set;
  ::sigemptyset(&set);
  for (int sig = 1; sig < NSIG; ++sig) {
    // SIGKILL and SIGSTOP have no disposition to set; the C library refuses
    // its own internal signals here, which is what they need.
    if (sig != SIGKILL && sig != SIGSTOP && !gIgnoredAtStart[sig]) ::sigaddset(&set, sig);
  }
  return set;
}
