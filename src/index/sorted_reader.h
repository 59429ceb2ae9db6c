// The sorted file wrk.wrk: finding and opening it, reading it line by line in
// blocks, and the letter tally of letter-page mode.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "driver/run_end.h"
#include "driver/run_state.h"

inline constexpr const char* kSortedFileName = "wrk.wrk";
inline constexpr std::string_view kSortedFileMissing = "WRK.WRK file Not present. Please check !";

// Reads the lines of the file in inputFile. A line that fits the block buffer
// (any line the work file can hold, and far longer ones) comes whole; a longer
// line comes as its head, the first kBlockSize bytes, and then in pieces.
class SortedLines {
 public:
  static constexpr std::size_t kBlockSize = 1 << 20;
  static constexpr std::size_t kPieceSize = std::size_t{64} * 1024;
  enum class Result { kLine, kEnd, kReadError };

  explicit SortedLines(RunState& state);

  // Starts reading from the file's first byte; lines end at dataEnd, the
  // position after the file's last LF.
  void start(std::uint64_t dataEnd);
  Result readLine();
  // The current line (whole()) or its head; valid until the rest is read.
  std::span<const std::uint8_t> head() const { return head_; }
  bool whole() const { return !inLongLine_; }
  std::uint64_t dataEnd() const { return dataEnd_; }
  // The next piece of a long line; the last piece ends with the LF. Empty when
  // the line is done (or the file ended early, which lastError tells apart).
  std::span<const std::uint8_t> nextPiece(bool& last);

 private:
  bool skipRestOfLongLine();
  std::size_t readInto(std::span<std::uint8_t> into);

  RunState& state_;
  std::uint64_t dataEnd_ = 0;
  std::vector<std::uint8_t> block_;
  std::vector<std::uint8_t> piece_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::span<const std::uint8_t> head_;
  bool inLongLine_ = false;
};

// The letter a key character is counted under: 0 for A to 25 for Z.
constexpr std::size_t tallyLetter(std::uint8_t key) {
  if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 0x20);
  if (key <= 'A') return 0;
  if (key >= 'Z') return kLetters - 1;
  return static_cast<std::size_t>(key - 'A');
}

// The key character of a line: the byte at keyColumn. A line too short to
// have one (or no key column) gives 00h, which counts under A and opens no page.
constexpr std::uint8_t keyCharacter(std::span<const std::uint8_t> line, int keyColumn) {
  if (keyColumn < 0 || static_cast<std::size_t>(keyColumn) >= line.size()) return 0x00;
  return line[static_cast<std::size_t>(keyColumn)];
}

// Finds wrk.wrk, takes its size and opens it, or prints the message and ends.
std::optional<RunEnd> openSortedFile(RunContext& ctx, SortedLines& lines);

// Letter-page mode: counts the entries per letter, then starts the file again.
std::optional<RunEnd> countLetters(RunContext& ctx, SortedLines& lines);
