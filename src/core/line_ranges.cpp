#include "core/line_ranges.h"

#include <cstring>

#include "core/byte_text.h"
#include "core/file_slots.h"

std::vector<LineRange> lineRanges(FileSlot& slot, std::uint64_t end, unsigned count,
                                  std::size_t lookAhead) {
  std::vector<LineRange> ranges;
  std::vector<std::uint8_t> window(lookAhead);
  std::uint64_t begin = 0;
  for (unsigned i = 1; i < count; ++i) {
    // The range may end just after an LF at share - 1 or later.
    std::uint64_t share = end / count * i;
    if (share <= begin || share == 0) continue;
    // A failed read leaves the share to the range before it.
    std::size_t got = *readBytesAt(slot, share - 1, window);
    const void* lf = std::memchr(window.data(), kLineFeed, got);
    if (lf == nullptr) continue;
    std::uint64_t cut =
        share + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(lf) - window.data());
    if (cut <= begin || cut >= end) continue;
    ranges.push_back({begin, cut});
    begin = cut;
  }
  ranges.push_back({begin, end});
  return ranges;
}
