#include "workfile/data_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/byte_marks.h"
#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/file_stamp.h"
#include "core/output_block.h"
#include "core/screen_rows.h"
#include "core/stop_line.h"
#include "workfile/work_file.h"

namespace {
using namespace data_format;

using data_scan::kReadBlock;
// Room in front of a block for the unfinished line carried over from the
// block before it, so that every complete line lies whole in one place.
constexpr std::size_t kCarryRoom = 1024;
static_assert(kCarryRoom >= kLongestDataLine && kCarryRoom % kMarkChunk == 0);

// A read block with the carried line in front of it, and the marks of both:
// line ends and `">` pairs.
class ScanBuffer {
 public:
  static constexpr std::size_t kBytes = kCarryRoom + kReadBlock;

  ScanBuffer()
      : bytes_(std::make_unique<std::uint8_t[]>(kBytes + kMarkSlack)),
        ends_(std::make_unique_for_overwrite<MarkWord[]>(markWords(kBytes))),
        pairs_(std::make_unique_for_overwrite<MarkWord[]>(markWords(kBytes))) {}

  std::uint8_t* block() { return bytes_.get() + kCarryRoom; }
  MarkWord* ends() { return ends_.get(); }
  MarkWord* pairs() { return pairs_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::unique_ptr<MarkWord[]> ends_;
  std::unique_ptr<MarkWord[]> pairs_;
};

enum class ScanStop { kEnd, kNotDataFile, kCompressed, kReadError, kWriteError };

// Where the text starts after the `">` whose quote stands at `pair`: the
// tags that follow directly are skipped. nullopt only for a line without its LF.
std::optional<std::size_t> textAfterPair(const std::uint8_t* bytes, std::size_t length,
                                         std::size_t pair) {
  std::size_t q = pair + 2;
  while (q < length && bytes[q] == kLess) {
    // Tags are short: a plain loop finds their end sooner than a search call.
    std::size_t close = q + 1;
    while (close < length && bytes[close] != kGreater) ++close;
    if (close == length) return q;  // tag open at the line's end: it belongs to the text
    q = close + 1;
  }
  if (q >= length) return std::nullopt;
  return q;
}

// The text start of a complete line whose first `">` has its quote at
// `pair`. The search for the pair steps over the byte after every quote, so
// that first `">` counts only when the run of quotes it ends is odd.
std::optional<std::size_t> textStartFrom(std::span<const std::uint8_t> line, std::size_t pair) {
  std::size_t run = 1;
  while (run <= pair && line[pair - run] == kQuote) ++run;
  if (run % 2 == 0) return findTextStart(line);
  return textAfterPair(line.data(), line.size(), pair);
}

// Reads [0, end) of the file in slot, block by block, and hands every
// complete line that has a text start to onEntry(line, textStart), in file
// order, where it lies in the block. onEntry returns false to stop for a
// failed write. `consumed` ends as the count of bytes read.
template <class OnEntry>
ScanStop scanLines(RunState& state, FileSlot& slot, std::uint64_t end, ScanBuffer& buffer,
                   OnEntry&& onEntry, std::uint64_t& consumed) {
  std::uint8_t* const block = buffer.block();
  std::size_t carried = 0;
  std::uint64_t offset = 0;
  while (offset < end) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, end - offset));
    std::size_t got = readBytesAt(state, slot, offset, std::span(block, want));
    if (got == 0) {
      if (state.lastError != 0) return ScanStop::kReadError;
      if (offset == 0) return ScanStop::kNotDataFile;  // an empty file
      break;  // the file became shorter than its size: it ends here
    }
    if (offset == 0 && block[0] != kLess) return ScanStop::kNotDataFile;
    offset += got;
    consumed = offset;
    std::uint8_t* bytes = block - carried;
    const std::size_t size = carried + got;
    markBytesAndPairs(bytes, size, kLineFeed, kQuote, kGreater, buffer.ends(), buffer.pairs());
    std::size_t start = 0;
    for (;;) {
      std::size_t lf = nextMark(buffer.ends(), start, size);
      if (lf == size) break;
      if (lf - start >= kLongestDataLine) return ScanStop::kCompressed;
      std::size_t pair = nextMark(buffer.pairs(), start, lf);
      if (pair != lf) {
        std::span<std::uint8_t> line(bytes + start, lf + 1 - start);
        std::optional<std::size_t> textStart = textStartFrom(line, pair - start);
        if (textStart && !onEntry(line, *textStart)) return ScanStop::kWriteError;
      }
      start = lf + 1;
    }
    carried = size - start;
    if (carried >= kLongestDataLine) return ScanStop::kCompressed;
    std::memmove(block - carried, bytes + start, carried);
  }
  return ScanStop::kEnd;  // an unfinished last line is dropped
}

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
  return textAfterPair(bytes, length, i);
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
  // The first byte is read whatever the size says.
  const std::uint64_t end = std::max<std::uint64_t>(state.fileSize, 1);
  ScanBuffer buffer;
  std::int16_t sortColumn = 0;
  auto widen = [&sortColumn](std::size_t textStart) {
    if (static_cast<std::int64_t>(textStart) >= sortColumn) {
      sortColumn = static_cast<std::int16_t>(textStart + 1);
    }
  };
  ScanStop stop = ScanStop::kEnd;
  if (!state.secondPass) {
    stop = scanLines(
        state, state.inputFile, end, buffer,
        [&widen](std::span<std::uint8_t>, std::size_t textStart) {
          widen(textStart);
          return true;
        },
        state.bytesRead);
  } else {
    OutputBlock out(state, state.outputFile);
    const std::int16_t keyColumn = state.keyColumn;
    stop = scanLines(
        state, state.inputFile, end, buffer,
        [&](std::span<std::uint8_t> line, std::size_t textStart) {
          widen(textStart);
          appendWorkLine(out, line, textStart, keyColumn);
          ++state.workLinesWritten;
          return !out.failed();
        },
        state.bytesRead);
    out.writeOut();
    if (stop == ScanStop::kEnd && out.failed()) stop = ScanStop::kWriteError;
  }
  state.sortColumn = sortColumn;
  switch (stop) {
    case ScanStop::kEnd:
      break;
    case ScanStop::kNotDataFile:
      return stopNotDataFile(ctx);
    case ScanStop::kCompressed:
      return stopCompressed(ctx);
    case ScanStop::kReadError:
      return reportFileFailure(ctx, FileAction::kRead, state.inputFile.name, state.lastError);
    case ScanStop::kWriteError:
      return reportFileFailure(ctx, FileAction::kWrite, state.outputFile.name,
                               state.outputFile.writeError);
  }
  return endPass(ctx);
}
