// What pass 1 over quorvel.htl hands pass 2: the file as pass 1 found it, and its ranges.
#pragma once

#include <optional>
#include <vector>

#include "core/file_stamp.h"
#include "workfile/range_scan.h"

struct ScanState {
  // quorvel.htl as pass 1 opened it; pass 2 must find it the same.
  std::optional<FileStamp> dataFileStamp;
  // The ranges pass 1 scanned on threads of their own, in file order; empty
  // when it scanned the file as one range. Pass 2 scans the same ranges.
  std::vector<DataRange> dataRanges;
};
