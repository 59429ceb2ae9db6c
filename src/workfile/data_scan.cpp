#include "workfile/data_scan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/file_stamp.h"
#include "core/screen_rows.h"
#include "core/stop_line.h"
#include "workfile/work_file.h"

namespace {
using namespace data_format;

constexpr std::size_t kReadBlock = std::size_t{256} * 1024;

RunOutcome stopNotDataFile(RunContext& ctx) {
  ctx.screen.beep();
  ctx.screen.setCursor(kMessageRow, 0);
  for (std::string_view line : data_scan::kNotDataFile) ctx.screen.printLine(line);
  return RunOutcome::kNotDataFile;
}

RunOutcome stopDataFileChanged(RunContext& ctx) {
  discardWorkFile(ctx);
  printStopLine(ctx.screen, data_scan::kChangedDuringScan);
  return RunOutcome::kDataFileChanged;
}

// The file open for the pass is the one pass 1 saw, as pass 1 saw it.
bool heldStill(const RunState& state) {
  return stampOf(state.inputFile) == state.dataFileStamp;
}

// Closes the data file at the normal end of a pass; pass 2 must end as it
// began, and with the sort column that pass 1 found (keyColumn + 1).
PhaseResult endPass(RunContext& ctx) {
  RunState& state = ctx.state;
  const bool changed =
      state.secondPass && (!heldStill(state) || state.sortColumn != state.keyColumn + 1);
  closeFile(state, state.inputFile);
  if (changed) return stopDataFileChanged(ctx);
  return std::nullopt;
}

RunOutcome stopCompressed(RunContext& ctx) {
  closeFile(ctx.state, ctx.state.inputFile);
  for (std::string_view line : data_scan::kCompressed) ctx.screen.printLine(line);
  return RunOutcome::kCompressed;
}
}  // namespace

std::optional<std::size_t> findTextStart(std::span<const std::uint8_t> line) {
  const std::uint8_t* bytes = line.data();
  const std::size_t length = line.size();
  std::size_t i = 0;
  for (;;) {
    const void* quote = i < length ? std::memchr(bytes + i, kQuote, length - i) : nullptr;
    if (quote == nullptr) return std::nullopt;
    i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(quote) - bytes);
    if (i + 1 < length && bytes[i + 1] == kGreater) break;
    i += 2;  // the byte after the quote is not examined
  }
  std::size_t q = i + 2;
  while (q < length && bytes[q] == kLess) {
    const void* close = std::memchr(bytes + q + 1, kGreater, length - q - 1);
    if (close == nullptr) return q;  // tag open at the line's end: it belongs to the text
    q = static_cast<std::size_t>(static_cast<const std::uint8_t*>(close) - bytes) + 1;
  }
  if (q >= length) return std::nullopt;  // only for a line without its LF
  return q;
}

PhaseResult scanDataFile(RunContext& ctx) {
  RunState& state = ctx.state;
  state.fileSize = findFileSize(state, kDataFileName).value_or(0);
  if (!openFile(state, state.inputFile, kDataFileName)) {
    ctx.screen.beep();
    ctx.screen.setCursor(kMessageRow, 0);
    ctx.screen.printLine(data_scan::kNotPresent);
    return RunOutcome::kDataFileMissing;
  }
  if (!state.secondPass) {
    state.dataFileStamp = stampOf(state.inputFile);
  } else if (!heldStill(state)) {
    closeFile(state, state.inputFile);
    return stopDataFileChanged(ctx);
  }
  state.bytesRead = 0;
  state.sortColumn = 0;
  std::size_t lineLength = 0;
  bool firstByteTested = false;
  std::uint8_t* lineBuffer = state.lineBuffer.data();
  // The first byte is read whatever the size says; the end test follows each byte.
  const std::uint64_t limit = std::max<std::uint64_t>(state.fileSize, 1);
  std::vector<std::uint8_t> block(kReadBlock);

  auto handleLine = [&]() -> bool {
    std::span<std::uint8_t> line(lineBuffer, lineLength);
    std::optional<std::size_t> textStart = findTextStart(line);
    if (!textStart) return true;
    if (static_cast<std::int64_t>(*textStart) >= state.sortColumn) {
      state.sortColumn = static_cast<std::int16_t>(*textStart + 1);
    }
    return !state.secondPass || writeWorkLine(ctx, line, *textStart);
  };

  for (;;) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, limit - state.bytesRead));
    std::size_t got = readBytes(state, state.inputFile, std::span(block.data(), want));
    if (got == 0) {
      if (state.lastError != 0) {
        return reportFileFailure(ctx, FileAction::kRead, state.inputFile.name, state.lastError);
      }
      if (!firstByteTested) return stopNotDataFile(ctx);  // an empty file
      break;  // the file became shorter than its size: it ends here
    }
    const std::uint8_t* p = block.data();
    const std::uint8_t* end = p + got;
    if (!firstByteTested) {
      if (*p != kLess) return stopNotDataFile(ctx);
      firstByteTested = true;
    }
    while (p < end) {
      std::size_t room = kLongestDataLine - lineLength;
      std::size_t span = std::min<std::size_t>(room, static_cast<std::size_t>(end - p));
      const void* lf = std::memchr(p, kLineFeed, span);
      std::size_t take =
          lf ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - p) + 1 : span;
      std::memcpy(lineBuffer + lineLength, p, take);
      p += take;
      lineLength += take;
      state.bytesRead += take;
      if (lf != nullptr) {
        if (!handleLine()) {
          return reportFileFailure(ctx, FileAction::kWrite, state.outputFile.name,
                                   state.outputFile.writeError);
        }
        if (state.bytesRead >= state.fileSize) return endPass(ctx);
        lineLength = 0;
      } else if (lineLength == kLongestDataLine) {
        return stopCompressed(ctx);
      } else if (state.bytesRead >= state.fileSize) {
        return endPass(ctx);  // the unfinished last line is dropped
      }
    }
  }
  return endPass(ctx);
}
