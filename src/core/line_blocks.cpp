/*
 * Reads a range block by block into one buffer, with the unfinished line moved to just before the
 * block so that it and the new bytes are contiguous. Call carry between reads, as read leaves the
 * carried count unchanged.
 */
#include "core/line_blocks.h"

#include <algorithm>
#include <cstring>

#include "core/byte_marks.h"
#include "core/slot_io.h"

LineBlocks::LineBlocks(LineRange range, std::size_t blockSize, std::size_t carryRoom)
    : range_(range),
      blockSize_(blockSize),
      carryRoom_(carryRoom),
      bytes_(std::make_unique<std::uint8_t[]>(carryRoom + blockSize + kMarkSlack)),
      offset_(range.begin) {}

FileResult<std::size_t> LineBlocks::read(FileSlot& slot) {
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(blockSize_, range_.end - offset_));
  FileResult<std::size_t> got = readBytesAt(slot, offset_, std::span(block(), want));
  got_ = *got;
  offset_ += got_;
  return got;
}

void LineBlocks::carry(std::size_t from) {
  const std::size_t rest = size() - from;
  // Source and destination may overlap, hence memmove.
  std::memmove(block() - rest, bytes() + from, rest);
  carried_ = rest;
  got_ = 0;
}
