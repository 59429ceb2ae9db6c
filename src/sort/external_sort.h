// The work file's sort in bounded memory: blocks of lines sorted on threads
// into runs, kept in memory when the whole file fits the budget and
// otherwise in a temporary file, then merged (in several passes when there
// are too many runs for one) by key ranges, one range a thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/file_error.h"

// What the sort may hold: blocks, line tables and merge buffers together.
inline constexpr std::size_t kSortMemory = std::size_t{40} << 20;

struct SortLimits {
  std::size_t memory = kSortMemory;
  unsigned threads = 1;
};

// A file the sort reads or writes: its descriptor, and its name for a failure.
struct OpenFile {
  int fd = -1;
  std::string_view name;
};

// Writes the `size` bytes of lines of `input` to `output` from offset 0, in
// the order of LC_ALL=C sort -s -k1.N with N = skip + 1: each line's bytes
// from column N to the end of the line (a CR included, the LF not) compared
// as unsigned bytes, an empty key for a shorter line, equal keys in file
// order; a last line without LF gets one. Temporary files are in the
// current folder and gone when it returns. A failure names the input, the
// output or the temporary file.
FileStatus sortLines(const OpenFile& input, std::uint64_t size, std::size_t skip,
                     const OpenFile& output, const SortLimits& limits);

// Gives lines their sort keys for sortLinesByKey: any bytes, the lines then
// ordered by them as unsigned bytes, a key that is the start of another
// first. The sort makes one a thread.
class LineKeys {
 public:
  LineKeys() = default;
  LineKeys(const LineKeys&) = delete;
  LineKeys& operator=(const LineKeys&) = delete;
  virtual ~LineKeys() = default;
  // Appends the key of the line (its bytes without the LF) to `out`.
  virtual void append(std::span<const std::uint8_t> line, std::string& out) = 0;
};
using LineKeysMaker = std::function<std::unique_ptr<LineKeys>()>;

// Writes the lines as sortLines does, but in the order of the keys that
// `keys` gives them, equal keys in file order. Each line's key is made once,
// on the thread that sorts its block, and goes with the line through the
// runs and merges. Longer keys make smaller fills of runs and merges of
// fewer runs at a time, so memory stays in the bound; only a line whose
// key and line together outgrow a thread's share of it takes more.
FileStatus sortLinesByKey(const OpenFile& input, std::uint64_t size, const LineKeysMaker& keys,
                          const OpenFile& output, const SortLimits& limits);
