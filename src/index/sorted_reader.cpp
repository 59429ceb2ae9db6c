/*
 * Finds and opens the sorted file, works out where its last complete line ends, and judges the
 * file by that before its lines are used. openSortedFile has to come first: it hands the data end
 * to lines, and checkSortedFile takes it back from there to compare with the open file's stamp and
 * the run's own state. A PhaseResult of nullopt means go on; any other value is the outcome that
 * ends the run.
 */
#include "index/sorted_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/byte_text.h"
#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/stop_line.h"

namespace {
// Position after the last LF within the first size bytes, read from the end.
FileResult<std::uint64_t> findDataEnd(FileSlot& slot, std::uint64_t size,
                                      std::span<std::uint8_t> scratch) {
  // Pieces are taken from the back, so the search stops at the first one holding an LF. With size
  // 10 and a scratch of 4 the reads cover 6 to 10, then 2 to 6; an LF at 4 gives 2 + 2 + 1 = 5.
  std::uint64_t end = size;
  while (end > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), end));
    std::uint64_t from = end - want;
    std::size_t got = 0;
    while (got < want) {
      FileResult<std::size_t> n = readBytesAt(slot, from + got, scratch.subspan(got, want - got));
      if (!n) return n.failure();
      if (*n == 0) break;
      got += *n;
    }
    // Since got is below want, end drops on every such pass and the loop cannot repeat the same
    // piece for ever.
    if (got < want) {
      end = from + got;  // the file is shorter than its size: it ends there
      continue;
    }
    const void* lf = ::memrchr(scratch.data(), kLineFeed, want);
    if (lf != nullptr) {
      return std::uint64_t{from + (static_cast<const std::uint8_t*>(lf) - scratch.data()) + 1};
    }
    end = from;
  }
  return std::uint64_t{0};
}
}  // namespace

PhaseResult openSortedFile(RunContext& ctx, SortedLines& lines) {
  RunState& state = ctx.state;
  FileResult<std::uint64_t> size = findFileSize(kSortedFileName);
  if (!size) {
    printStopMessage(ctx.screen, StopPlacement::kInPlace, {kSortedFileMissing});
    return RunOutcome::kSortedFileMissing;
  }
  if (FileStatus opened = openFile(state.inputFile, kSortedFileName); !opened) {
    // The sorted file's own name, whatever case-variant the search found.
    return reportFileFailure(ctx, {FileAction::kOpen, kSortedFileName, opened.error()});
  }
  std::vector<std::uint8_t> scratch(SortedLines::kPieceSize);
  FileResult<std::uint64_t> dataEnd = findDataEnd(state.inputFile, *size, scratch);
  if (!dataEnd) return reportFileFailure(ctx, dataEnd.failure());
  lines.startRange(0, *dataEnd);
  return std::nullopt;
}

std::optional<SortedFault> faultBeforeReading(const RunState& state,
                                              std::optional<FileStamp> sorted,
                                              std::uint64_t dataEnd) {
  if (state.workFileCompleted && sorted && sorted->modified < *state.workFileCompleted) {
    return SortedFault::kStale;
  }
  if (sorted && dataEnd < sorted->size) return SortedFault::kUnfinished;
  // With a known stamp, bytes without an LF have already been returned as kUnfinished, so this
  // catches an empty file or one whose stamp is unknown. A run that wrote no work lines may have
  // an empty sorted file.
  if (dataEnd == 0 && state.workLinesWritten > 0) return SortedFault::kNoLines;
  return std::nullopt;
}

RunOutcome reportSortedFault(RunContext& ctx, SortedFault fault, std::uint64_t lineNumber) {
  using namespace sorted_reader;
  std::string line = ctx.state.inputFile.name;
  if (fault == SortedFault::kOutOfOrder) {
    line.append(kOutOfOrder)
        .append(std::to_string(lineNumber))
        .append(ctx.alphabet.empty() ? kOutOfOrderHint : kOutOfAlphabetHint);
  } else {
    line += fault == SortedFault::kStale        ? kStale
            : fault == SortedFault::kUnfinished ? kUnfinished
                                                : kNoLines;
  }
  printStopLine(ctx.screen, line);
  return RunOutcome::kSortedFileRejected;
}

PhaseResult checkSortedFile(RunContext& ctx, const SortedLines& lines) {
  if (auto fault = faultBeforeReading(ctx.state, stampOf(ctx.state.inputFile), lines.dataEnd())) {
    return reportSortedFault(ctx, *fault);
  }
  return std::nullopt;
}
