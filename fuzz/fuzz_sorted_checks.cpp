// Any wrk.wrk, key column and run state through the checks made before any
// page: the file either passes or stops the run with its reason on the screen,
// the reason an independent reading of the file expects; a file that passes
// has key letters that never go backwards.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_slots.h"
#include "core/letters.h"
#include "index/pages.h"
#include "index/sorted_lines.h"
#include "index/sorted_reader.h"
#include "support/file_helpers.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"

namespace {
const ScratchDir kScratch("quorvel-fuzz");

// Where this run's quorvel.wrk was completed, against wrk.wrk's own time.
constexpr std::array<std::optional<std::int64_t>, 5> kCompletedOffsetNs = {
    std::nullopt, -1'000'000'000, -1, 0, 1};

struct Verdict {
  std::optional<SortedFault> fault;
  std::uint64_t lineNumber = 0;  // of the first line out of order
  LetterTally tally{};
};

// The checks read off the bytes themselves, in the order the run makes them.
Verdict expectedVerdict(std::string_view bytes, bool stale, bool entriesWritten, int keyColumn) {
  if (stale) return {SortedFault::kStale};
  if (!bytes.empty() && bytes.back() != '\n') return {SortedFault::kUnfinished};
  if (bytes.empty() && entriesWritten) return {SortedFault::kNoLines};
  Verdict verdict;
  std::uint8_t highest = 'A';
  std::uint64_t lineNumber = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start) + 1;
    std::string_view line = bytes.substr(start, end - start);
    start = end;
    ++lineNumber;
    std::uint8_t key = 0;
    if (keyColumn >= 0 && static_cast<std::size_t>(keyColumn) < line.size()) {
      key = static_cast<std::uint8_t>(line[static_cast<std::size_t>(keyColumn)]);
    }
    std::uint8_t upper = upperAscii(key);
    if (upper >= 'A' && upper <= 'Z') {
      if (upper < highest) return {SortedFault::kOutOfOrder, lineNumber};
      highest = upper;
    }
    ++verdict.tally[tallyLetter(key)];
  }
  return verdict;
}

std::string expectedLine(const std::string& name, const Verdict& verdict) {
  using namespace sorted_reader;
  switch (*verdict.fault) {
    case SortedFault::kStale:
      return name + std::string(kStale);
    case SortedFault::kUnfinished:
      return name + std::string(kUnfinished);
    case SortedFault::kNoLines:
      return name + std::string(kNoLines);
    case SortedFault::kOutOfOrder:
      return name + std::string(kOutOfOrder) + std::to_string(verdict.lineNumber) +
             std::string(kOutOfOrderHint);
  }
  return {};
}

bool screenShows(const TextGrid& grid, const std::string& line) {
  for (int row = 0; row < TextGrid::kRows; ++row) {
    auto cells = grid.rowCells(row);
    std::string text(cells.begin(), cells.end());
    if (text.compare(0, line.size(), line) == 0 &&
        text.find_first_not_of(' ', line.size()) == std::string::npos) {
      return true;
    }
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes of key column, one of run state, then the sorted file.
  if (size < 3) return 0;
  const int keyColumn = static_cast<std::int16_t>(data[0] | (data[1] << 8)) % 1000;
  const std::uint8_t flags = data[2];
  const bool letterPages = (flags & 0x01) != 0;
  const bool entriesWritten = (flags & 0x02) != 0;
  const std::string name = (flags & 0x04) != 0 ? "WRK.WRK" : "wrk.wrk";
  const auto completedOffset = kCompletedOffsetNs[(flags >> 3) % kCompletedOffsetNs.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

  std::error_code ignored;
  std::filesystem::remove("wrk.wrk", ignored);
  std::filesystem::remove("WRK.WRK", ignored);
  writeFile(name, bytes);
  const FileTime changed = modifiedTime(name);

  SilentRun run;
  RunState& state = run.ctx.state;
  run.ctx.settings.fileType = letterPages ? FileType::kLetterPages : FileType::kLargeFile;
  state.keyColumn = static_cast<std::int16_t>(keyColumn);
  state.workLinesWritten = entriesWritten ? 1 : 0;
  bool stale = false;
  if (completedOffset) {
    std::int64_t ns = changed.nanoseconds + *completedOffset;
    FileTime completed{changed.seconds + ns / 1'000'000'000, ns % 1'000'000'000};
    if (completed.nanoseconds < 0) {
      completed.nanoseconds += 1'000'000'000;
      completed.seconds -= 1;
    }
    state.workFileCompleted = completed;
    stale = changed < completed;
  }

  SortedLines lines(state.inputFile);
  PhaseResult end = openSortedFile(run.ctx, lines);
  if (!end) end = checkSortedFile(run.ctx, lines);
  PagePlan plan;
  if (!end) end = planPages(run.ctx, lines.dataEnd(), plan);
  closeRead(state.inputFile);

  const Verdict want = expectedVerdict(bytes, stale, entriesWritten, keyColumn);
  if (!want.fault) {
    if (end) std::abort();  // a sound file stopped the run
    if (letterPages && plan.tally != want.tally) std::abort();
    return 0;
  }
  if (end != RunOutcome::kSortedFileRejected) std::abort();  // passed, or stopped otherwise
  if (!screenShows(run.screen.grid(), expectedLine(name, want))) std::abort();
  return 0;
}
