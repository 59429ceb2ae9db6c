// The signal dispositions the program was started with: recorded once, before
// the program changes any, and given back to every child it starts.
#pragma once

#include <csignal>

// Records which signals were ignored when the program started. Call it before
// any disposition is changed; until it is called, none counts as ignored.
void recordStartSignals() noexcept;

// Whether sig was ignored when the program started (by nohup, or by a shell
// that starts a job in the background without job control): the program
// leaves such a signal ignored, and so do its children.
bool ignoredAtStart(int sig) noexcept;

// The signals a child must have at their default action to start as this
// program did: every one that was not ignored at start.
sigset_t defaultedInChild() noexcept;
