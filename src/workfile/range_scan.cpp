#include "workfile/range_scan.h"

#include <memory>

#include "core/byte_marks.h"
#include "core/file_slots.h"
#include "core/line_blocks.h"
#include "workfile/data_scan.h"
#include "workfile/work_file.h"

namespace {
using namespace data_format;
using data_scan::kReadBlock;

// Room in front of a block for the unfinished line carried over from the
// block before it, so that every complete line lies whole in one place.
constexpr std::size_t kCarryRoom = 1024;
static_assert(kCarryRoom >= kLongestDataLine && kCarryRoom % kMarkChunk == 0);

// The marks of a read block with the carried line in front of it: line ends
// and `">` pairs.
class ScanMarks {
 public:
  static constexpr std::size_t kBytes = kCarryRoom + kReadBlock;

  ScanMarks()
      : ends_(std::make_unique_for_overwrite<MarkWord[]>(markWords(kBytes))),
        pairs_(std::make_unique_for_overwrite<MarkWord[]>(markWords(kBytes))) {}

  MarkWord* ends() { return ends_.get(); }
  MarkWord* pairs() { return pairs_.get(); }

 private:
  std::unique_ptr<MarkWord[]> ends_;
  std::unique_ptr<MarkWord[]> pairs_;
};

// The text start of a complete line whose first `">` has its quote at
// `pair`. The search for the pair steps over the byte after every quote, so
// that first `">` counts only when the run of quotes it ends is odd.
std::optional<std::size_t> textStartFrom(std::span<const std::uint8_t> line, std::size_t pair) {
  std::size_t run = 1;
  while (run <= pair && line[pair - run] == kQuote) ++run;
  if (run % 2 == 0) return findTextStart(line);
  return textAfterPair(line, pair);
}

// Reads the range block by block and hands every complete line that has a
// text start to onEntry(line, textStart), in file order, where it lies in
// the block. onEntry returns false to stop for a failed write.
template <class OnEntry>
ScanStop scanLines(FileSlot& slot, LineRange range, OnEntry&& onEntry, RangeScan& scan) {
  LineBlocks blocks(range, kReadBlock, kCarryRoom);
  ScanMarks marks;
  while (!blocks.done()) {
    const std::uint64_t offset = blocks.offset();
    FileResult<std::size_t> got = blocks.read(slot);
    if (!got) {
      scan.failure = got.failure();
      return ScanStop::kReadError;
    }
    if (*got == 0) {
      if (offset == 0) return ScanStop::kNotDataFile;  // an empty file
      break;  // the file became shorter than its size: it ends here
    }
    if (offset == 0 && blocks.block()[0] != kLess) return ScanStop::kNotDataFile;
    std::uint8_t* const bytes = blocks.bytes();
    const std::size_t size = blocks.size();
    markBytesAndPairs(bytes, size, kLineFeed, kQuote, kGreater, marks.ends(), marks.pairs());
    std::size_t start = 0;
    for (;;) {
      std::size_t lf = nextMark(marks.ends(), start, size);
      if (lf == size) break;
      if (lf - start >= kLongestDataLine) {
        scan.longLineAt = offset - (size - *got) + start;
        return ScanStop::kLineTooLong;
      }
      std::size_t pair = nextMark(marks.pairs(), start, lf);
      if (pair != lf) {
        std::span<const std::uint8_t> line(bytes + start, lf + 1 - start);
        std::optional<std::size_t> textStart = textStartFrom(line, pair - start);
        if (textStart) {
          DataRange& found = scan.found;
          ++found.entries;
          found.entryBytes += line.size();
          found.textStartSum += *textStart;
          if (static_cast<std::int64_t>(*textStart) >= scan.sortColumn) {
            scan.sortColumn = static_cast<std::int16_t>(*textStart + 1);
          }
          if (!onEntry(line, *textStart)) return ScanStop::kWriteError;
        }
      }
      start = lf + 1;
    }
    if (size - start >= kLongestDataLine) {
      scan.longLineAt = offset - (size - *got) + start;
      return ScanStop::kLineTooLong;
    }
    blocks.carry(start);
  }
  return ScanStop::kEnd;  // an unfinished last line is dropped
}

RangeScan started(LineRange range) {
  RangeScan scan;
  scan.found.begin = range.begin;
  scan.found.end = range.end;
  return scan;
}
}  // namespace

RangeScan surveyRange(FileSlot& data, LineRange range) {
  RangeScan scan = started(range);
  scan.stop = scanLines(
      data, range, [](std::span<const std::uint8_t>, std::size_t) { return true; }, scan);
  return scan;
}

RangeScan writeRange(FileSlot& data, LineRange range, OutputBlock& out, std::int16_t keyColumn,
                     bool keepCase) {
  RangeScan scan = started(range);
  scan.stop = scanLines(
      data, range,
      [&](std::span<const std::uint8_t> line, std::size_t textStart) {
        appendWorkLine(out, line, textStart, keyColumn, keepCase);
        return !out.failed();
      },
      scan);
  out.writeOut();
  if (scan.stop == ScanStop::kEnd && out.failed()) scan.stop = ScanStop::kWriteError;
  if (scan.stop == ScanStop::kWriteError) scan.failure = writeStatus(out.slot()).failure();
  return scan;
}
