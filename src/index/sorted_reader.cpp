#include "index/sorted_reader.h"

#include <cstring>
#include <vector>

#include "core/byte_text.h"
#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/letters.h"
#include "index/sorted_check.h"

namespace {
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

PhaseResult openSortedFile(RunContext& ctx, SortedLines& lines) {
  RunState& state = ctx.state;
  std::optional<std::uint64_t> size = findFileSize(state, kSortedFileName);
  if (!size) {
    ctx.screen.printLine(kSortedFileMissing);
    return RunOutcome::kSortedFileMissing;
  }
  state.fileSize = *size;
  if (!openFile(state, state.inputFile, kSortedFileName)) {
    return reportFileFailure(ctx, FileAction::kOpen, kSortedFileName, state.lastError);
  }
  std::vector<std::uint8_t> scratch(SortedLines::kPieceSize);
  std::optional<std::uint64_t> dataEnd =
      findDataEnd(state, state.inputFile, state.fileSize, scratch);
  if (!dataEnd)
    return reportFileFailure(ctx, FileAction::kRead, state.inputFile.name, state.lastError);
  lines.start(*dataEnd);
  return std::nullopt;
}

PhaseResult surveySortedFile(RunContext& ctx, SortedLines& lines) {
  RunState& state = ctx.state;
  const bool tally = ctx.settings.letterPages();
  LetterOrder order;
  for (std::uint64_t lineNumber = 1;; ++lineNumber) {
    SortedLines::Result result = lines.readLine();
    if (result == SortedLines::Result::kReadError) {
      return reportFileFailure(ctx, FileAction::kRead, state.inputFile.name, state.lastError);
    }
    if (result == SortedLines::Result::kEnd) break;
    std::uint8_t key = keyCharacter(lines.head(), state.keyColumn);
    if (!order.follows(key)) {
      return reportSortedFault(ctx, SortedFault::kOutOfOrder, lineNumber);
    }
    if (tally) ++state.letterTally[tallyLetter(key)];
  }
  rewindFile(state, state.inputFile);
  lines.start(lines.dataEnd());
  return std::nullopt;
}
