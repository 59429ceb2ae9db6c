#include "core/output_block.h"

#include "core/file_slots.h"

void OutputBlock::writeOut() {
  if (used_ > 0) writeBytes(state_, slot_, std::span<const std::uint8_t>(bytes_.get(), used_));
  used_ = 0;
}

void OutputBlock::appendLong(const std::uint8_t* bytes, std::size_t n) {
  writeOut();
  if (n >= kSize) {
    writeBytes(state_, slot_, std::span<const std::uint8_t>(bytes, n));
    return;
  }
  std::memcpy(bytes_.get(), bytes, n);
  used_ = n;
}
