#include "workfile/data_scan.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/file_stamp.h"
#include "core/line_ranges.h"
#include "core/output_block.h"
#include "core/parallelism.h"
#include "core/screen_rows.h"
#include "core/stop_line.h"
#include "core/thread_state.h"
#include "workfile/range_scan.h"
#include "workfile/work_file.h"

namespace {
using namespace data_format;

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

// Pass 1 or 2 over [0, end) on the threads the file's size is worth, range by
// range in file order; one range on the calling thread for a small file.
std::vector<RangeScan> scanPass(RunState& state, std::uint64_t end) {
  std::vector<LineRange> ranges;
  if (!state.secondPass) {
    unsigned threads = threadsFor(state.parallelism, end);
    ranges = threads > 1 ? lineRanges(state, state.inputFile, end, threads, kLongestDataLine)
                         : std::vector<LineRange>{{0, end}};
  } else if (state.dataRanges.empty()) {
    ranges = {{0, end}};
  } else {
    std::transform(state.dataRanges.begin(), state.dataRanges.end(), std::back_inserter(ranges),
                   [](const DataRange& range) {
                     return LineRange{range.begin, range.end};
                   });
  }
  std::vector<RangeScan> scans(ranges.size());
  if (ranges.size() == 1) {
    if (!state.secondPass) {
      scans[0] = surveyRange(state, state.inputFile, ranges[0]);
    } else {
      OutputBlock out(state, state.outputFile);
      scans[0] = writeRange(state, state.inputFile, ranges[0], out, state.keyColumn);
    }
    return scans;
  }
  const std::vector<std::uint64_t> offsets =
      state.secondPass ? workFileOffsets(state.dataRanges, state.keyColumn)
                       : std::vector<std::uint64_t>{};
  runJobs(static_cast<unsigned>(ranges.size()), [&](unsigned i) {
    RunState own = threadState(state);
    if (!state.secondPass) {
      scans[i] = surveyRange(own, own.inputFile, ranges[i]);
    } else {
      OutputBlock out(own, own.outputFile, offsets[i]);
      scans[i] = writeRange(own, own.inputFile, ranges[i], out, state.keyColumn);
    }
  });
  return scans;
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
  std::vector<RangeScan> scans = scanPass(state, end);
  const bool threaded = scans.size() > 1;
  // The ranges in file order: the first that stopped is the file's stop.
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const RangeScan& scan = scans[i];
    state.bytesRead += scan.bytesRead;
    state.sortColumn = std::max(state.sortColumn, scan.sortColumn);
    if (state.secondPass) state.workLinesWritten += scan.found.entries;
    switch (scan.stop) {
      case ScanStop::kEnd:
        break;
      case ScanStop::kNotDataFile:
        return stopNotDataFile(ctx);
      case ScanStop::kCompressed:
        return stopCompressed(ctx);
      case ScanStop::kReadError:
        state.lastError = scan.error;
        return reportFileFailure(ctx, FileAction::kRead, state.inputFile.name, scan.error);
      case ScanStop::kWriteError:
        state.outputFile.writeError = scan.error;
        return reportFileFailure(ctx, FileAction::kWrite, state.outputFile.name, scan.error);
    }
    // Pass 2 wrote the range where pass 1's count of it put it.
    if (threaded && state.secondPass && scan.found != state.dataRanges[i]) {
      closeFile(state, state.inputFile);
      return stopDataFileChanged(ctx);
    }
  }
  if (!state.secondPass) {
    state.dataRanges.clear();
    if (threaded) {
      for (const RangeScan& scan : scans) state.dataRanges.push_back(scan.found);
    }
  }
  return endPass(ctx);
}
