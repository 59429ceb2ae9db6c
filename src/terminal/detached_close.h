// Closing files after the program has ended. Closing the last hold on a
// replaced file frees its blocks, which on a file system that discards freed
// blocks waits for the disk; a process of its own does it, so that the user's
// prompt (or the next command of a script) does not wait for it.
#pragma once

#include <vector>

// Closes fds in a detached process (its own session, no other descriptor,
// the root folder as its working folder, default signal actions), after this
// process has closed its copies. Where no such process can start they are
// closed here. Call it with no other thread running (its child forks again);
// nothing the descriptors refer to is written.
void closeInDetachedProcess(std::vector<int> fds) noexcept;
