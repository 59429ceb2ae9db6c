// One pass over a line-aligned range of quorvel.htl, read in blocks and each
// line taken where it lies: pass 1 learns the range's text starts and
// entries, pass 2 also writes its work lines. Ranges scanned on threads of
// their own each use a RunState of their own.
#pragma once

#include <cstdint>

#include "core/line_ranges.h"
#include "core/output_block.h"
#include "core/run_state.h"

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

// Why a range's scan ended; kLineTooLong: a line longer than kLongestDataLine.
enum class ScanStop { kEnd, kNotDataFile, kLineTooLong, kReadError, kWriteError };

struct RangeScan {
  ScanStop stop = ScanStop::kEnd;
  FileError failure;  // of a read or write stop
  // The range's sort column, counted from 1: its largest text start plus one.
  std::int16_t sortColumn = 0;
  DataRange found;  // the range and its entries
  // kLineTooLong: where the line that is too long begins in the file.
  std::uint64_t longLineAt = 0;
};

// Pass 1 over the range of the data file in slot. The range that begins at 0
// also tests the file's first byte.
RangeScan surveyRange(FileSlot& data, LineRange range);

// Pass 2: the same, and every entry's work line appended to out, its key
// byte at keyColumn (an offset, counted from 0).
RangeScan writeRange(FileSlot& data, LineRange range, OutputBlock& out, std::int16_t keyColumn,
                     bool keepCase = false);
