// Every way a run that reached its phases ends, and the exit status each
// gives; the endings before a run and by signal are listed in terminal/signals.h.
#pragma once

#include <optional>

enum class RunOutcome {
  kQuit,                // Esc on the option screen
  kDataFileMissing,     // quorvel.htl cannot be opened
  kNotDataFile,         // quorvel.htl does not begin with "<"
  kLineTooLong,         // a line of quorvel.htl reaches 950 bytes (the screen calls it compressed)
  kDataFileChanged,     // quorvel.htl changed between or during the passes
  kSortedFileMissing,   // no wrk.wrk after the hand-off
  kSortedFileRejected,  // wrk.wrk cannot be this run's sorted work file
  kFileFailure,         // a create, read, write or close failed
  kCompleted,
};

// 0 for a completed run and for the user's own Esc, 1 after every failure.
constexpr int exitStatus(RunOutcome outcome) {
  return outcome == RunOutcome::kCompleted || outcome == RunOutcome::kQuit ? 0 : 1;
}
static_assert(exitStatus(RunOutcome::kCompleted) == 0 && exitStatus(RunOutcome::kQuit) == 0);
static_assert(exitStatus(RunOutcome::kSortedFileMissing) == 1 &&
              exitStatus(RunOutcome::kSortedFileRejected) == 1 &&
              exitStatus(RunOutcome::kDataFileChanged) == 1 &&
              exitStatus(RunOutcome::kFileFailure) == 1);

// What a phase hands back: nullopt to go on, or the run's ending.
using PhaseResult = std::optional<RunOutcome>;
