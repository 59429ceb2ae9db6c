// The way out for the endings that cannot return to main: a fatal signal and
// a lost terminal. The driver registers one hook that undoes what the run has
// set up; it may run inside a signal handler, so it makes async-signal-safe
// calls only. Nothing buffered is written out: a file cut short is the hook's
// to remove, never to complete.
#pragma once

using ExitHook = void (*)() noexcept;

void setExitHook(ExitHook hook) noexcept;

// Runs the hook, then ends the process with status at once.
[[noreturn]] void exitNow(int status) noexcept;

// The program's signal dispositions. Every signal that would end the process
// without a fault of its own (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1,
// SIGALRM, the real-time signals and the like) ends it through exitNow with
// 128 + the signal's number; one that was ignored when the program started
// stays ignored. SIGXFSZ and SIGPIPE are ignored so that a file-size limit or
// a closed pipe shows as a failed write. Call it first: it records the
// dispositions the program was started with.
void installSignalHandlers();

// For a child about to run another program: the dispositions the program was
// started with, and no signal blocked. Async-signal-safe.
void restoreStartSignals() noexcept;
