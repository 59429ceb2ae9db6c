// A file cut into ranges that begin at line starts, for threads that read
// one range each.
#pragma once

#include <cstdint>
#include <vector>

#include "core/file_slot.h"

struct LineRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// Up to `count` ranges covering [0, end) of the file in slot, in order, each
// but the last ending just after an LF. A cut is made near each even share:
// after the first LF within `lookAhead` bytes of it. Where none is found (a
// line longer than that, or a read that fails) the two ranges stay one, and
// the thread reading it meets whatever is there in file order.
std::vector<LineRange> lineRanges(FileSlot& slot, std::uint64_t end, unsigned count,
                                  std::size_t lookAhead);
