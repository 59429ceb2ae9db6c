// The values every phase of a run shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/earlier_files.h"
#include "core/file_slot.h"
#include "core/file_stamp.h"
#include "core/letters.h"
#include "core/parallelism.h"

inline constexpr std::size_t kLineBufferSize = 1128;

// What pass 1 found in one line-aligned range of quorvel.htl, from which pass
// 2 knows where in quorvel.wrk that range's lines go: each entry of n bytes
// with text start t becomes a work line of n + keyColumn - t bytes.
struct DataRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t entries = 0;
  std::uint64_t entryBytes = 0;    // the entry lines, line ends included
  std::uint64_t textStartSum = 0;  // their text starts added up
  bool operator==(const DataRange&) const = default;
};

struct RunState {
  int lastError = 0;  // errno of the last file or program call, 0 on success
  FileSlot inputFile;
  FileSlot outputFile;
  // Earlier outputs replaced and being freed off the run's path: the run
  // waits for the ones being removed, and hands the held ones to endRun.
  EarlierFiles earlierFiles;
  std::array<std::uint8_t, kLineBufferSize> lineBuffer{};
  std::uint64_t bytesRead = 0;
  std::uint64_t fileSize = 0;
  bool secondPass = false;
  std::int16_t sortColumn = 0;
  std::int16_t keyColumn = 0;
  // Threads for the scan and the pages (tests and benchmarks set it).
  Parallelism parallelism;
  // The ranges pass 1 scanned on threads of their own; empty for one thread.
  std::vector<DataRange> dataRanges;
  // quorvel.htl as pass 1 opened it; pass 2 must find it the same.
  std::optional<FileStamp> dataFileStamp;
  // Entries pass 2 wrote into quorvel.wrk.
  std::uint64_t workLinesWritten = 0;
  // When the complete quorvel.wrk was last changed (its modification time
  // after the close); nullopt when this run wrote none. A wrk.wrk older than
  // that cannot be its sorted copy.
  std::optional<FileTime> workFileCompleted;
  // The shell has run on the terminal: where it left the cursor is unknown.
  bool shellRan = false;
  // Why the shell could not be started, said as the run ends (the final
  // phase clears the screen first); empty when it started.
  std::string shellFailure;
};
