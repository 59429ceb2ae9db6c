// Holding back the signals that would end the run while files take their
// names, so that an ending comes only once every name is given or none is.
#pragma once

#include <csignal>

// While one exists, every signal except the faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS) is blocked on this thread; one that
// arrives meanwhile stays pending and is delivered when it goes, as the
// earlier mask is restored.
class HeldSignals {
 public:
  HeldSignals() noexcept;
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  ~HeldSignals();

 private:
  sigset_t before_{};
};

// Every signal but the faults: what a thread that must never run a handler
// (a helper thread of the run) blocks for its whole life.
sigset_t signalsToHold() noexcept;
