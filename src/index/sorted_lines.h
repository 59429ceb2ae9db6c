// Reading the sorted file line by line in large blocks, lines of any length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/byte_marks.h"
#include "core/file_error.h"
#include "core/file_slot.h"

// Reads the lines of a file from a read position of its own, so that threads
// can each read a range of one file; the line ends of each block are found in
// one pass. A line that fits the block buffer (any line the work file can
// hold, and far longer ones) comes whole; a longer line comes as its head,
// the first kBlockSize bytes, and then in pieces.
class SortedLines {
 public:
  static constexpr std::size_t kBlockSize = 1 << 20;
  static constexpr std::size_t kPieceSize = std::size_t{64} * 1024;
  enum class Result { kLine, kEnd, kReadError };

  // Reads the file in `file`.
  explicit SortedLines(FileSlot& file);

  // Starts reading at begin, a line's first byte; lines end at end (for the
  // whole file dataEnd, the position after its last LF).
  void startRange(std::uint64_t begin, std::uint64_t end);
  Result readLine();
  // Why the last kReadError (or empty nextPiece) came.
  const FileError& failure() const { return *failure_; }
  // The current line (whole()) or its head; valid until the rest is read.
  std::span<const std::uint8_t> head() const { return head_; }
  bool whole() const { return !inLongLine_; }
  // Where the current line begins in the file.
  std::uint64_t lineStart() const { return lineStart_; }
  std::uint64_t dataEnd() const { return dataEnd_; }
  // The next piece of a long line; the last piece ends with the LF. Empty when
  // the line is done (or the file ended early, or a read failed: failure()).
  std::span<const std::uint8_t> nextPiece(bool& last);

 private:
  // Marks the line ends of the block from `from` to its end.
  void markFrom(std::size_t from);
  std::size_t readInto(std::span<std::uint8_t> into);

  FileSlot& file_;
  std::optional<FileError> failure_;  // of the last read
  std::uint64_t position_ = 0;        // of the next byte to read
  std::uint64_t dataEnd_ = 0;
  std::vector<std::uint8_t> block_;
  std::vector<MarkWord> ends_;
  std::vector<std::uint8_t> piece_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::span<const std::uint8_t> head_;
  std::uint64_t lineStart_ = 0;
  bool inLongLine_ = false;
  bool last_ = false;  // for readLine's skip: a local lent out costs every line a stack guard
};
