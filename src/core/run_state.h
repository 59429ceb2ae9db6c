// The values every phase of a run shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/file_slot.h"
#include "core/file_stamp.h"
#include "core/letters.h"

inline constexpr std::size_t kLineBufferSize = 1128;

struct RunState {
  int lastError = 0;  // errno of the last file or program call, 0 on success
  FileSlot inputFile;
  FileSlot outputFile;
  std::array<std::uint8_t, kLineBufferSize> lineBuffer{};
  std::uint64_t bytesRead = 0;
  std::uint64_t fileSize = 0;
  bool secondPass = false;
  std::int16_t sortColumn = 0;
  std::int16_t keyColumn = 0;
  // quorvel.htl as pass 1 opened it; pass 2 must find it the same.
  std::optional<FileStamp> dataFileStamp;
  // Entries pass 2 wrote into quorvel.wrk.
  std::uint64_t workLinesWritten = 0;
  // When the complete quorvel.wrk was last changed (its modification time
  // after the close); nullopt when this run wrote none. A wrk.wrk older than
  // that cannot be its sorted copy.
  std::optional<FileTime> workFileCompleted;
  LetterTally letterTally{};
  std::uint32_t pageEntryCount = 0;
  // The shell has run on the terminal: where it left the cursor is unknown.
  bool shellRan = false;
  // Why the shell could not be started, said as the run ends (the final
  // phase clears the screen first); empty when it started.
  std::string shellFailure;
};
