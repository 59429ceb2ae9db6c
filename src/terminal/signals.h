// The way out of the program and every signal disposition it sets: the
// handlers installed at start, those of the terminal and the hand-off to the
// user's shell. Whether a signal was ignored at start is recorded once, by
// installSignalHandlers, and asked of process/start_signals.h (ignoredAtStart),
// which also gives children those dispositions back.
//
// How a run ends when it cannot return to main:
//
//   SIGTERM, SIGHUP, SIGINT, SIGQUIT,       the terminal is lost: it hangs
//   SIGUSR1, SIGALRM, ... (caught unless    up or a write to it fails
//   ignored at start)                       (terminal.cpp)
//          |                                        |
//          v                                        v
//   exitNow(128 + n) <------------------- exitNow(128 + SIGHUP)
//          |
//          v
//   the exit hook, registered by the driver (driver/main.cpp):
//     Terminal::endShell      hang up the user's shell and what it runs
//     Terminal::restoreMode   the terminal's mode of the program's start
//     removeUnplacedFiles     every temporary file of the run
//          |
//          v
//   _exit(128 + n)
//
//   SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT (always caught, on a stack of
//   their own, so a stack that ran out still has room for the handler)
//          |
//          v
//   every fault back to its default first: a fault in what follows ends the
//   process at once, it never loops
//          |
//          v
//   the fault hook, registered by the driver (driver/main.cpp):
//     Terminal::endShell      as above
//     Terminal::restoreMode   as above
//     putCursorUnderScreen    the cursor under every line on the screen, or
//                             a fresh row under the shell's (exit_cursor.h)
//     removeUnplacedFiles     as above
//          |
//          v
//   a sanitizer's own handler, for a fault the kernel found (its report)
//          |
//          v
//   raise(n) at the default action: the process dies of the signal, core
//   dump included; a shell says 128 + n
//
// One thread goes this way at a time: another that signals or faults
// meanwhile waits for the process to end.
//
// Every other ending returns to main, which returns its status: a run through
// endRun and its RunOutcome (0 completed or quit, 1 failed), and before any
// run, in main: the command line's (2 for a wrong one, 0 for the help and
// the version), 1 when another run holds the folder or there is no usable
// terminal, and the import's own (0, or 1 when the file cannot be read or
// written out, or no link was imported); 1 when memory runs out
// (driver/memory_guard.h).
#pragma once

#include <csignal>

using ExitHook = void (*)() noexcept;

void setExitHook(ExitHook hook) noexcept;

// What a fault runs before the process dies of it; async-signal-safe.
void setFaultHook(ExitHook hook) noexcept;

// Runs the hook, then ends the process with status at once.
[[noreturn]] void exitNow(int status) noexcept;

// The program's signal dispositions. Every signal that would end the process
// without a fault of its own (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1,
// SIGALRM, the real-time signals and the like) ends it through exitNow with
// 128 + the signal's number; one that was ignored when the program started
// stays ignored. A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) runs the
// fault hook and then kills the process with itself. SIGXFSZ and SIGPIPE are
// ignored so that a file-size limit or a closed pipe shows as a failed write.
// Call it first, on the main thread: it records the dispositions the program
// was started with, which its children get back.
void installSignalHandlers();

// Runs handler on sig, restarting interrupted calls: the terminal's own
// signals (a resize, a stop, a continue).
void handleSignal(int sig, void (*handler)(int)) noexcept;

// Blocks SIGTTOU for its lifetime, so that handing the terminal's foreground
// around from the background does not stop the process.
class TerminalStopsBlocked {
 public:
  TerminalStopsBlocked() noexcept;
  ~TerminalStopsBlocked();
  TerminalStopsBlocked(const TerminalStopsBlocked&) = delete;
  TerminalStopsBlocked& operator=(const TerminalStopsBlocked&) = delete;

 private:
  sigset_t before_;
};

// While the user's shell runs: SIGINT and SIGQUIT ignored (the keys are the
// shell's), SIGTTOU blocked; all as before once it has ended.
class ShellHandOffSignals {
 public:
  ShellHandOffSignals() noexcept;
  ~ShellHandOffSignals();
  ShellHandOffSignals(const ShellHandOffSignals&) = delete;
  ShellHandOffSignals& operator=(const ShellHandOffSignals&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
  TerminalStopsBlocked stops_;
};
