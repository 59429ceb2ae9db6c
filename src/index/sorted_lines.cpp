#include "index/sorted_lines.h"

#include <algorithm>
#include <cstring>

#include "core/byte_text.h"
#include "core/file_slots.h"

SortedLines::SortedLines(FileSlot& file)
    : file_(file),
      block_(kBlockSize + kMarkSlack),
      ends_(markWords(kBlockSize)),
      piece_(kPieceSize) {}

void SortedLines::startRange(std::uint64_t begin, std::uint64_t end) {
  position_ = begin;
  dataEnd_ = end;
  begin_ = end_ = 0;
  head_ = {};
  inLongLine_ = false;
}

std::size_t SortedLines::readInto(std::span<std::uint8_t> into) {
  std::uint64_t left = dataEnd_ - std::min(dataEnd_, position_);
  std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), left));
  failure_.reset();
  if (want == 0) return 0;
  FileResult<std::size_t> got = readBytesAt(file_, position_, into.first(want));
  if (!got) failure_ = got.failure();
  position_ += *got;
  return *got;
}

void SortedLines::markFrom(std::size_t from) {
  // Whole words from the one that holds `from`: its earlier bytes are marked again alike.
  std::size_t first = from / kMarkChunk * kMarkChunk;
  markBytes(block_.data() + first, end_ - first, kLineFeed, ends_.data() + first / kMarkChunk);
}

SortedLines::Result SortedLines::readLine() {
  while (inLongLine_) {  // the rest of a long line that was not read; nextPiece ends it
    if (nextPiece(last_).empty()) return failure_ ? Result::kReadError : Result::kEnd;
  }
  for (;;) {
    std::size_t lf = nextMark(ends_.data(), begin_, end_);
    if (lf < end_) {
      head_ = std::span(block_.data() + begin_, lf + 1 - begin_);
      lineStart_ = position_ - end_ + begin_;
      begin_ = lf + 1;
      return Result::kLine;
    }
    // The bytes left hold no LF: they move to the front, their marks all clear.
    std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    std::fill_n(ends_.begin(), markWords(end_), MarkWord{0});
    if (end_ == kBlockSize) {
      head_ = std::span(block_.data(), end_);
      lineStart_ = position_ - end_;
      begin_ = end_ = 0;
      inLongLine_ = true;
      return Result::kLine;
    }
    std::size_t got = readInto(std::span(block_.data() + end_, kBlockSize - end_));
    if (got == 0) {
      // Bytes after the last LF form no line.
      begin_ = end_ = 0;
      return failure_ ? Result::kReadError : Result::kEnd;
    }
    std::size_t from = end_;
    end_ += got;
    markFrom(from);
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
  markFrom(0);
  inLongLine_ = false;
  last = true;
  return std::span(piece_.data(), stop);
}
