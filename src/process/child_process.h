// Starting another program as a child and waiting for it: the one place in
// the program that spawns a process. A child starts from an argument list (no
// shell), with this process's environment plus additions, the descriptors it
// is given, optionally a process group of its own in a terminal's foreground,
// and the signal dispositions this program was started with, nothing blocked.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// In the child, descriptor to becomes a copy of from (which may be the same).
struct DescriptorCopy {
  int from = -1;
  int to = -1;
};

struct ChildProgram {
  std::string path;                      // the file to run
  bool searchPath = false;               // a path without '/' is looked up in PATH
  std::vector<std::string> arguments;    // its argument list, its name first
  std::vector<std::string> environment;  // NAME=VALUE, set over this process's own
  std::vector<DescriptorCopy> descriptors;
  // A terminal (this process's controlling one), or -1: the child leads a
  // process group of its own in that terminal's foreground, as a job-control
  // shell starts a job. SIGTTOU must be blocked here meanwhile.
  int foregroundOf = -1;
};

// Starts the program and writes its process id to started before any signal
// handler of this process can run again, so that the way out can always reach
// it. Returns 0, or the errno that kept it from starting (then started stays 0).
int startChild(const ChildProgram& program, volatile pid_t& started);

// How a wait went: the child's wait status, or the errno that kept it.
struct ChildWait {
  int status = 0;
  int error = 0;
  bool ok() const { return error == 0; }
};

// Waits for the child to end (or with WUNTRACED also to stop), through
// interruptions by signals.
ChildWait waitForChild(pid_t child, int options = 0);

// Sends signal and then SIGCONT (so that a stopped child sees it too) to the
// child, or to its whole process group, waits a moment for the child to end,
// then kills it (or the group) and waits once more. Async-signal-safe: for the
// way out of the program.
void stopChild(pid_t child, int signal, bool wholeGroup) noexcept;

// The environment a child is given: ours, each addition in place of an entry
// of the same name, additions last.
std::vector<std::string> childEnvironment(const std::vector<std::string>& additions);
