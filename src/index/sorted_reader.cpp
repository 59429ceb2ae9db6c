#include "index/sorted_reader.h"

#include <algorithm>
#include <cstring>

#include "console/text_screen.h"
#include "driver/file_failure.h"
#include "driver/file_slots.h"

namespace {
constexpr std::uint8_t kLineFeed = 0x0A;

// Position after the last LF within the first size bytes, read from the end.
std::optional<std::uint64_t> findDataEnd(RunState& state, FileSlot& slot, std::uint64_t size,
                                         std::span<std::uint8_t> scratch) {
  std::uint64_t end = size;
  while (end > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), end));
    std::uint64_t from = end - want;
    std::size_t got = 0;
    while (got < want) {
      std::size_t n = readBytesAt(state, slot, from + got, scratch.subspan(got, want - got));
      if (n == 0) break;
      got += n;
    }
    if (got < want) {
      if (state.lastError != 0) return std::nullopt;
      end = from + got;  // the file is shorter than its size: it ends there
      continue;
    }
    const void* lf = ::memrchr(scratch.data(), kLineFeed, want);
    if (lf != nullptr) return from + (static_cast<const std::uint8_t*>(lf) - scratch.data()) + 1;
    end = from;
  }
  return 0;
}
}  // namespace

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

std::optional<RunEnd> openSortedFile(RunContext& ctx, SortedLines& lines) {
  RunState& state = ctx.state;
  std::optional<std::uint64_t> size = findFileSize(state, kSortedFileName);
  if (!size) {
    ctx.screen.printLine(kSortedFileMissing);
    return RunEnd::kSortedFileMissing;
  }
  state.fileSize = *size;
  if (!openFile(state, state.inputFile, kSortedFileName)) {
    return reportFileFailure(ctx, "open", kSortedFileName, state.lastError);
  }
  std::vector<std::uint8_t> scratch(SortedLines::kPieceSize);
  std::optional<std::uint64_t> dataEnd =
      findDataEnd(state, state.inputFile, state.fileSize, scratch);
  if (!dataEnd) return reportFileFailure(ctx, "read", state.inputFile.name, state.lastError);
  lines.start(*dataEnd);
  return std::nullopt;
}

std::optional<RunEnd> countLetters(RunContext& ctx, SortedLines& lines) {
  if (!ctx.settings.letterPages()) return std::nullopt;
  RunState& state = ctx.state;
  for (;;) {
    SortedLines::Result result = lines.readLine();
    if (result == SortedLines::Result::kReadError) {
      return reportFileFailure(ctx, "read", state.inputFile.name, state.lastError);
    }
    if (result == SortedLines::Result::kEnd) break;
    ++state.letterTally[tallyLetter(keyCharacter(lines.head(), state.keyColumn))];
  }
  rewindFile(state, state.inputFile);
  lines.start(lines.dataEnd());
  return std::nullopt;
}
