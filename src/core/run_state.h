// The values the phases of a run hand on to each other: the two file slots
// and what one phase finds that a later one needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/earlier_files.h"
#include "core/file_error.h"
#include "core/file_slot.h"
#include "core/file_stamp.h"
#include "core/letters.h"
#include "core/parallelism.h"

struct RunState {
  FileSlot inputFile;
  FileSlot outputFile;
  // Earlier outputs replaced and being freed off the run's path: the run
  // waits for the ones being removed, and hands the held ones to endRun.
  EarlierFiles earlierFiles;
  // The run's central pair: one place in the work lines, counted two ways.
  // sortColumn is a column counted from 1, as sort and the screen count it
  // (sort -k1.N, SORT /+N): the largest text start of pass 1 plus one, 0
  // before pass 1 has found an entry. keyColumn is an offset counted from 0,
  // where the key byte of every work line and sorted line stands: from the
  // end of pass 1 on it is sortColumn - 1 (keyColumnOf).
  std::int16_t sortColumn = 0;
  std::int16_t keyColumn = 0;
  // Threads for the scan and the pages (tests and benchmarks set it).
  Parallelism parallelism;
  // Entries pass 2 wrote into quorvel.wrk.
  std::uint64_t workLinesWritten = 0;
  // When the complete quorvel.wrk was last changed (its modification time
  // once all of it was written); nullopt when this run wrote none. A wrk.wrk
  // older than that cannot be its sorted copy.
  std::optional<FileTime> workFileCompleted;
  // Why the shell could not be started, said as the run ends (the final
  // phase clears the screen first); nullopt when it started.
  std::optional<FileError> shellFailure;
  // Called before each rename that gives a finished file its name, with
  // that name; an errno it returns fails the rename as the system would. A
  // seam for tests to hold or fail the renames one by one: the program never
  // sets it.
  int (*beforeRename)(std::string_view name) = nullptr;
};

// The key byte's offset (counted from 0) for a sort column (counted from 1).
constexpr std::int16_t keyColumnOf(std::int16_t sortColumn) {
  return static_cast<std::int16_t>(sortColumn - 1);
}
