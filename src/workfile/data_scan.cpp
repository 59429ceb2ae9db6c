#include "workfile/data_scan.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "core/failure_reason.h"
#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/file_stamp.h"
#include "core/line_ranges.h"
#include "core/output_block.h"
#include "core/parallelism.h"
#include "core/stop_line.h"
#include "core/thread_slot.h"
#include "workfile/range_scan.h"
#include "workfile/work_file.h"

namespace {
using namespace data_format;

// What a failed scan reads again to say where it stopped.
constexpr std::size_t kReadBlock = std::size_t{64} * 1024;

// "\"x\"" for a byte that prints, "byte 0xEF" for any other.
std::string byteShown(std::uint8_t byte) {
  if (byte > 0x20 && byte < 0x7F) return std::string("\"") + static_cast<char>(byte) + "\"";
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return std::string("byte 0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

RunOutcome stopNotDataFile(RunContext& ctx) {
  std::uint8_t first = 0;
  FileResult<std::size_t> got = readBytesAt(ctx.state.inputFile, 0, std::span(&first, 1));
  printStopMessage(ctx.screen, StopPlacement::kMessageRow,
                   {data_scan::kNotDataFile[0], data_scan::kNotDataFile[1]});
  if (got && *got == 0) {
    ctx.screen.hint(std::string(kDataFileName) + " is empty");
  } else if (got) {
    ctx.screen.hint(std::string(kDataFileName) + " begins with " + byteShown(first) +
                    ", where a data file begins with \"<\"");
  }
  return RunOutcome::kNotDataFile;
}

// The number, counted from 1, of the line that begins at offset.
std::uint64_t lineNumberAt(FileSlot& data, std::uint64_t offset) {
  std::vector<std::uint8_t> block(kReadBlock);
  std::uint64_t line = 1;
  for (std::uint64_t at = 0; at < offset;) {
    auto want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), offset - at));
    FileResult<std::size_t> got = readBytesAt(data, at, std::span(block.data(), want));
    if (!got || *got == 0) break;
    line += static_cast<std::uint64_t>(std::count(block.begin(), block.begin() + *got, kLineFeed));
    at += *got;
  }
  return line;
}

RunOutcome stopDataFileChanged(RunContext& ctx) {
  discardWorkFile(ctx);
  printStopLine(ctx.screen, data_scan::kChangedDuringScan);
  return RunOutcome::kDataFileChanged;
}

RunOutcome stopLineTooLong(RunContext& ctx, std::uint64_t longLineAt) {
  const std::uint64_t line = lineNumberAt(ctx.state.inputFile, longLineAt);
  closeRead(ctx.state.inputFile);
  printStopMessage(ctx.screen, StopPlacement::kInPlace,
                   {data_scan::kLineTooLong[0], data_scan::kLineTooLong[1]});
  ctx.screen.hint(std::string(kDataFileName) + " line " + std::to_string(line) +
                  " is longer than the " + std::to_string(kLongestDataLine - 1) +
                  " bytes a data file's line holds");
  return RunOutcome::kLineTooLong;
}

// The file open for the pass is the one pass 1 saw, as pass 1 saw it.
bool heldStill(const RunState& state, const ScanState& scan) {
  return stampOf(state.inputFile) == scan.dataFileStamp;
}

// Opens quorvel.htl for a pass, and gives where the pass ends: the size found
// before the open, at least 1, as the first byte is read whatever the size
// says; or, with its message printed, the ending: no such file, or a link
// of another user's that may not be followed.
std::variant<std::uint64_t, RunOutcome> openDataFile(RunContext& ctx) {
  RunState& state = ctx.state;
  const std::uint64_t size = *findFileSize(kDataFileName);
  if (FileStatus opened = openFile(state.inputFile, kDataFileName); !opened) {
    if (opened.error() == kLinkOfAnotherUser) return reportFileFailure(ctx, opened.failure());
    printStopMessage(ctx.screen, StopPlacement::kMessageRow, {data_scan::kNotPresent});
    return RunOutcome::kDataFileMissing;
  }
  return std::max<std::uint64_t>(size, 1);
}

// Where each range's work lines begin in quorvel.wrk: every entry of n bytes
// with text start t gives n + keyColumn - t bytes.
std::vector<std::uint64_t> workFileOffsets(const std::vector<DataRange>& ranges,
                                           std::int16_t keyColumn) {
  std::vector<std::uint64_t> offsets;
  std::uint64_t at = 0;
  for (const DataRange& range : ranges) {
    offsets.push_back(at);
    at += range.entryBytes + range.entries * static_cast<std::uint64_t>(keyColumn) -
          range.textStartSum;
  }
  return offsets;
}

// scanRange(data, work, i) for every range i: one range on the calling
// thread with the run's own slots, several each on a thread with slots of
// its own.
template <class ScanRange>
std::vector<RangeScan> scanRanges(RunState& state, const std::vector<LineRange>& ranges,
                                  const ScanRange& scanRange) {
  std::vector<RangeScan> scans(ranges.size());
  if (ranges.size() == 1) {
    scans[0] = scanRange(state.inputFile, state.outputFile, 0);
    return scans;
  }
  runJobs(static_cast<unsigned>(ranges.size()), [&](unsigned i) {
    FileSlot data = threadSlot(state.inputFile);
    FileSlot work = threadSlot(state.outputFile);
    scans[i] = scanRange(data, work, i);
  });
  return scans;
}

// Takes the ranges' results in file order: the run's sort column is theirs
// up to the first range that stopped, which is the file's stop, or up to the
// first that pass 1 counted otherwise (counted: pass 1's ranges, empty in
// pass 1 itself).
PhaseResult takeScans(RunContext& ctx, const std::vector<RangeScan>& scans,
                      const std::vector<DataRange>& counted) {
  RunState& state = ctx.state;
  state.sortColumn = 0;
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const RangeScan& scan = scans[i];
    state.sortColumn = std::max(state.sortColumn, scan.sortColumn);
    switch (scan.stop) {
      case ScanStop::kEnd:
        break;
      case ScanStop::kNotDataFile:
        return stopNotDataFile(ctx);
      case ScanStop::kLineTooLong:
        return stopLineTooLong(ctx, scan.longLineAt);
      case ScanStop::kReadError:
        return reportFileFailure(ctx, scan.failure);
      case ScanStop::kWriteError:
        // The work file failed, and is not to be put in place.
        state.outputFile.fail(scan.failure.action, scan.failure.error);
        return reportFileFailure(ctx, scan.failure);
    }
    if (!counted.empty() && scan.found != counted[i]) {
      closeRead(state.inputFile);
      return stopDataFileChanged(ctx);
    }
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::size_t> textAfterPair(std::span<const std::uint8_t> line, std::size_t pair) {
  const std::uint8_t* bytes = line.data();
  const std::size_t length = line.size();
  std::size_t q = pair + 2;
  while (q < length && bytes[q] == kLess) {
    // Tags are short: a plain loop finds their end sooner than a search call.
    std::size_t close = q + 1;
    while (close < length && bytes[close] != kGreater) ++close;
    if (close == length) return q;  // tag open at the line's end: it belongs to the text
    q = close + 1;
  }
  if (q >= length) return std::nullopt;  // only for a line without its LF
  return q;
}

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
  return textAfterPair(line, i);
}

PhaseResult surveyDataFile(RunContext& ctx, ScanState& scan) {
  RunState& state = ctx.state;
  const auto opened = openDataFile(ctx);
  if (const auto* failed = std::get_if<RunOutcome>(&opened)) return *failed;
  const std::uint64_t end = std::get<std::uint64_t>(opened);
  scan.dataFileStamp = stampOf(state.inputFile);
  const unsigned threads = threadsFor(state.parallelism, end);
  const std::vector<LineRange> ranges =
      threads > 1 ? lineRanges(state.inputFile, end, threads, kLongestDataLine)
                  : std::vector<LineRange>{{0, end}};
  const std::vector<RangeScan> scans = scanRanges(
      state, ranges,
      [&ranges](FileSlot& data, FileSlot&, std::size_t i) { return surveyRange(data, ranges[i]); });
  if (auto stop = takeScans(ctx, scans, {})) return stop;
  scan.dataRanges.clear();
  if (scans.size() > 1) {
    for (const RangeScan& range : scans) scan.dataRanges.push_back(range.found);
  }
  closeRead(state.inputFile);
  return std::nullopt;
}

PhaseResult writeWorkLines(RunContext& ctx, const ScanState& scan) {
  RunState& state = ctx.state;
  const auto opened = openDataFile(ctx);
  if (const auto* failed = std::get_if<RunOutcome>(&opened)) return *failed;
  const std::uint64_t end = std::get<std::uint64_t>(opened);
  if (!heldStill(state, scan)) {
    closeRead(state.inputFile);
    return stopDataFileChanged(ctx);
  }
  std::vector<LineRange> ranges;
  std::transform(scan.dataRanges.begin(), scan.dataRanges.end(), std::back_inserter(ranges),
                 [](const DataRange& range) {
                   return LineRange{range.begin, range.end};
                 });
  if (ranges.empty()) ranges = {{0, end}};
  // On one range the work file is written through its slot; on several, each
  // range's lines where pass 1's counts put them.
  const std::vector<std::uint64_t> offsets = workFileOffsets(scan.dataRanges, state.keyColumn);
  const std::int16_t keyColumn = state.keyColumn;
  const bool keepCase = !ctx.alphabet.empty();
  const std::vector<RangeScan> scans =
      scanRanges(state, ranges, [&](FileSlot& data, FileSlot& work, std::size_t i) {
        if (offsets.empty()) {
          OutputBlock out(work);
          return writeRange(data, ranges[i], out, keyColumn, keepCase);
        }
        OutputBlock out(work, offsets[i]);
        return writeRange(data, ranges[i], out, keyColumn, keepCase);
      });
  if (auto stop = takeScans(ctx, scans, scan.dataRanges)) return stop;
  for (const RangeScan& range : scans) state.workLinesWritten += range.found.entries;
  // It must end as it began, and with the sort column that pass 1 found.
  const bool changed = !heldStill(state, scan) || keyColumnOf(state.sortColumn) != keyColumn;
  closeRead(state.inputFile);
  if (changed) return stopDataFileChanged(ctx);
  return std::nullopt;
}
