// A file range read in large blocks that hold every complete line whole; a cut line carries on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/file_error.h"
#include "core/file_slot.h"
#include "core/line_ranges.h"

class LineBlocks {
 public:
  // Blocks of up to blockSize bytes of range, with carryRoom bytes in front
  // of each for the line carried over, and kMarkSlack readable bytes behind
  // it for the byte marks (core/byte_marks.h).
  LineBlocks(LineRange range, std::size_t blockSize, std::size_t carryRoom);

  // Where the next block starts in the file; the range is read once it
  // reaches the range's end.
  std::uint64_t offset() const { return offset_; }
  bool done() const { return offset_ >= range_.end; }

  // Reads the next block behind the carried line: the bytes read (0 at the
  // file's end), or the failure.
  FileResult<std::size_t> read(FileSlot& slot);

  // The carried line and the block read after it.
  std::uint8_t* bytes() { return block() - carried_; }
  std::size_t size() const { return carried_ + got_; }
  // The block alone.
  std::uint8_t* block() { return bytes_.get() + carryRoom_; }

  // Keeps the bytes from `from` to size(), an unfinished line no longer than
  // the carry room, for the front of the next block.
  void carry(std::size_t from);

 private:
  LineRange range_;
  std::size_t blockSize_;
  std::size_t carryRoom_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::uint64_t offset_;
  std::size_t carried_ = 0;
  std::size_t got_ = 0;
};
