// One pass over a line-aligned range of quorvel.htl, read in blocks and each
// line taken where it lies: pass 1 learns the range's text starts and
// entries, pass 2 also writes its work lines. Ranges scanned on threads of
// their own each use a RunState of their own.
#pragma once

#include <cstdint>

#include "core/line_ranges.h"
#include "core/output_block.h"
#include "core/run_state.h"

enum class ScanStop { kEnd, kNotDataFile, kCompressed, kReadError, kWriteError };

struct RangeScan {
  ScanStop stop = ScanStop::kEnd;
  int error = 0;  // errno of a read or write stop
  std::int16_t sortColumn = 0;
  std::uint64_t bytesRead = 0;
  DataRange found;  // the range and its entries
};

// Pass 1 over the range of the data file in slot. The range that begins at 0
// also tests the file's first byte.
RangeScan surveyRange(RunState& state, FileSlot& data, LineRange range);

// Pass 2: the same, and every entry's work line appended to out.
RangeScan writeRange(RunState& state, FileSlot& data, LineRange range, OutputBlock& out,
                     std::int16_t keyColumn);
