#include "index/sorted_lines.h"

#include <algorithm>
#include <cstring>

#include "core/byte_text.h"
#include "core/file_slots.h"

SortedLines::SortedLines(RunState& state) : state_(state), block_(kBlockSize), piece_(kPieceSize) {}

void SortedLines::start(std::uint64_t dataEnd) {
  dataEnd_ = dataEnd;
  state_.bytesRead = 0;
  begin_ = end_ = 0;
  head_ = {};
  inLongLine_ = false;
}

std::size_t SortedLines::readInto(std::span<std::uint8_t> into) {
  std::uint64_t left = dataEnd_ - std::min(dataEnd_, state_.bytesRead);
  std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), left));
  if (want == 0) {
    state_.lastError = 0;
    return 0;
  }
  std::size_t got = readBytes(state_, state_.inputFile, into.first(want));
  state_.bytesRead += got;
  return got;
}

SortedLines::Result SortedLines::readLine() {
  if (inLongLine_ && !skipRestOfLongLine()) {
    return state_.lastError != 0 ? Result::kReadError : Result::kEnd;
  }
  for (;;) {
    const void* lf = std::memchr(block_.data() + begin_, kLineFeed, end_ - begin_);
    if (lf != nullptr) {
      std::size_t stop =
          static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - block_.data()) + 1;
      head_ = std::span(block_.data() + begin_, stop - begin_);
      begin_ = stop;
      return Result::kLine;
    }
    std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    if (end_ == block_.size()) {
      head_ = std::span(block_.data(), end_);
      begin_ = end_ = 0;
      inLongLine_ = true;
      return Result::kLine;
    }
    std::size_t got = readInto(std::span(block_).subspan(end_));
    if (got == 0) {
      // Bytes after the last LF form no line.
      begin_ = end_ = 0;
      return state_.lastError != 0 ? Result::kReadError : Result::kEnd;
    }
    end_ += got;
  }
}

std::span<const std::uint8_t> SortedLines::nextPiece(bool& last) {
  last = false;
  if (!inLongLine_) return {};
  std::size_t got = readInto(piece_);
  if (got == 0) {
    inLongLine_ = false;
    return {};
  }
  const void* lf = std::memchr(piece_.data(), kLineFeed, got);
  if (lf == nullptr) return std::span(piece_.data(), got);
  std::size_t stop =
      static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - piece_.data()) + 1;
  // What follows the LF belongs to the next lines.
  std::memcpy(block_.data(), piece_.data() + stop, got - stop);
  begin_ = 0;
  end_ = got - stop;
  inLongLine_ = false;
  last = true;
  return std::span(piece_.data(), stop);
}

bool SortedLines::skipRestOfLongLine() {
  bool last = false;
  while (!last) {
    if (nextPiece(last).empty()) return false;
  }
  return true;
}
