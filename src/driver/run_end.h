// Every way a run ends, and the exit status each one gives.
#pragma once

enum class RunEnd {
  kQuit,               // Esc on the option screen
  kDataFileMissing,    // quorvel.htl cannot be opened
  kNotDataFile,        // quorvel.htl does not begin with "<"
  kCompressed,         // a line of quorvel.htl reaches 950 bytes
  kSortedFileMissing,  // no wrk.wrk after the hand-off
  kFileFailure,        // a create, read, write or close failed
  kCompleted,
};

// 0 for a completed run and for the user's own Esc, 1 after every failure.
constexpr int exitStatus(RunEnd end) {
  return end == RunEnd::kCompleted || end == RunEnd::kQuit ? 0 : 1;
}
