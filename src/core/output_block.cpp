/*
 * Empties the block into the slot, at a running offset if one was given. Buffered bytes go out
 * before a long append, which keeps the order.
 */
#include "core/output_block.h"

#include "core/file_slots.h"

void OutputBlock::writeOut() {
  if (used_ > 0) put(std::span<const std::uint8_t>(bytes_.get(), used_));
  used_ = 0;
}

void OutputBlock::put(std::span<const std::uint8_t> bytes) {
  if (offset_) {
    writeBytesAt(slot_, *offset_, bytes);
    *offset_ += bytes.size();
  } else {
    writeBytes(slot_, bytes);
  }
}

void OutputBlock::appendLong(const std::uint8_t* bytes, std::size_t n) {
  writeOut();
  // A full block's worth skips the copy.
  if (n >= kSize) {
    put(std::span<const std::uint8_t>(bytes, n));
    return;
  }
  std::memcpy(bytes_.get(), bytes, n);
  used_ = n;
}
