/*
 * Judges the opened sorted file without reading its lines and turns a fault into a stop line on
 * the screen. checkSortedFile gathers the change time and data end, faultBeforeReading picks the
 * first fault that applies, and reportSortedFault prints it. LetterOrder carries its highest
 * letter from call to call, so keys must reach it in file order.
 */
#include "index/sorted_check.h"

#include <string>

#include "core/letters.h"
#include "core/stop_line.h"

std::optional<SortedFault> faultBeforeReading(const RunState& state,
                                              std::optional<FileTime> sortedChanged,
                                              std::uint64_t dataEnd) {
  if (state.workFileCompleted && sortedChanged && *sortedChanged < *state.workFileCompleted) {
    return SortedFault::kStale;
  }
  if (dataEnd < state.fileSize) return SortedFault::kUnfinished;
  // Only an empty file gets this far with dataEnd 0: one with bytes but no LF has dataEnd below
  // its size and is already kUnfinished.
  if (dataEnd == 0 && state.workLinesWritten > 0) return SortedFault::kNoLines;
  return std::nullopt;
}

bool LetterOrder::follows(std::uint8_t key) {
  key = upperAscii(key);
  if (key < 'A' || key > 'Z') return true;
  // Equal letters pass: after b and C, another c is accepted but B is not, and highest_ stays C.
  if (key < highest_) return false;
  highest_ = key;
  return true;
}

RunOutcome reportSortedFault(RunContext& ctx, SortedFault fault, std::uint64_t lineNumber) {
  using namespace sorted_check;
  std::string line = ctx.state.inputFile.name;
  switch (fault) {
    case SortedFault::kStale:
      line += kStale;
      break;
    case SortedFault::kUnfinished:
      line += kUnfinished;
      break;
    case SortedFault::kNoLines:
      line += kNoLines;
      break;
    case SortedFault::kOutOfOrder:
      line.append(kOutOfOrder).append(std::to_string(lineNumber)).append(kOutOfOrderHint);
      break;
  }
  printStopLine(ctx.screen, line);
  return RunOutcome::kSortedFileRejected;
}

PhaseResult checkSortedFile(RunContext& ctx, const SortedLines& lines) {
  std::optional<FileStamp> stamp = stampOf(ctx.state.inputFile);
  std::optional<FileTime> changed = stamp ? std::optional(stamp->modified) : std::nullopt;
  if (auto fault = faultBeforeReading(ctx.state, changed, lines.dataEnd())) {
    return reportSortedFault(ctx, *fault);
  }
  return std::nullopt;
}
