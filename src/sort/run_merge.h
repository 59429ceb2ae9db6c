// Merging sorted runs: lines taken from each run in key order, a tie going to
// the run that came first in the file, so that equal keys keep file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "sort/run_store.h"

// A sorted stretch [begin, end) of a store, every line ending in LF.
struct Segment {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t size() const { return end - begin; }
};

// Writes bytes at an offset of the output; 0 or errno.
using WriteAt = std::function<int(std::uint64_t, std::span<const std::uint8_t>)>;

// Which side failed, with errno; both 0 when the merge succeeded.
struct MergeResult {
  int readError = 0;
  int writeError = 0;
  bool failed() const { return readError != 0 || writeError != 0; }
};

// What a merge writes of each line it takes: the whole line, or of a record
// the line after its head.
enum class MergeOutput { kWhole, kAfterHead };

// Merges segments (in file order) of `from` into `write` from offset `to`
// on, reading each segment through a buffer of about bufferBytes. Keys start
// `skip` bytes into each line.
MergeResult mergeSegments(const RunStore& from, std::span<const Segment> segments, std::size_t skip,
                          std::size_t bufferBytes, const WriteAt& write, std::uint64_t to,
                          MergeOutput output = MergeOutput::kWhole);
