// The sorted file wrk.wrk as the final phase takes it: found, opened, its
// last complete line found, and checked before any page is touched. A failed,
// stale, cut or wrongly ordered sort stops the run; a copy the user filtered
// or edited after sorting passes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/file_stamp.h"
#include "core/letters.h"
#include "core/output_names.h"
#include "core/run_context.h"
#include "core/run_outcome.h"
#include "index/sorted_lines.h"

inline constexpr std::string_view kSortedFileMissing = "WRK.WRK file Not present. Please check !";

// Finds wrk.wrk, takes its size and opens it, or prints the message and ends;
// then starts `lines` at its first line.
PhaseResult openSortedFile(RunContext& ctx, SortedLines& lines);

namespace sorted_reader {
// Each follows the sorted file's name.
inline constexpr std::string_view kStale =
    " is older than this run's quorvel.wrk: it is not its sorted copy.";
inline constexpr std::string_view kUnfinished =
    " ends in an unfinished line: the sort was cut short.";
inline constexpr std::string_view kNoLines = " holds no complete line: the sort wrote nothing.";
// Around the number of the first line out of order.
inline constexpr std::string_view kOutOfOrder = " is out of letter order at line ";
inline constexpr std::string_view kOutOfOrderHint = ": sort with LC_ALL=C.";
// In a language's alphabet the run sorts by itself: a file out of its order
// was sorted by someone else.
inline constexpr std::string_view kOutOfAlphabetHint = ": run again to sort it anew.";
static_assert(kOutOfAlphabetHint.size() <= kOutOfOrderHint.size() + 8);
// A case-variant of wrk.wrk and a line number of 10 digits still fit a row.
static_assert(7 + kOutOfOrder.size() + 10 + kOutOfOrderHint.size() < 80);
static_assert(7 + kStale.size() < 80 && 7 + kUnfinished.size() < 80 && 7 + kNoLines.size() < 80);
}  // namespace sorted_reader

enum class SortedFault {
  kStale,       // last changed before this run's quorvel.wrk was complete
  kUnfinished,  // bytes after the last LF
  kNoLines,     // no LF at all, although this run wrote entries
  kOutOfOrder,  // a key letter below one seen before
};

// The faults seen without reading a line: from the open sorted file's stamp
// (when it was last changed and its size; nullopt: unknown) and where its
// last complete line ends. Equal times pass: a file system's clock may give
// both files one tick.
std::optional<SortedFault> faultBeforeReading(const RunState& state,
                                              std::optional<FileStamp> sorted,
                                              std::uint64_t dataEnd);

// The order that gives one page per letter: the letter of every key character
// (A to Z, either case) is never below the highest seen before it. Keys that
// are not letters are not judged; they stay on the page that is open.
class LetterOrder {
 public:
  // Takes the next line's key character; false when it goes backwards.
  bool follows(std::uint8_t key) {
    key = upperAscii(key);
    if (key < 'A' || key > 'Z') return true;
    if (key < highest_) return false;
    highest_ = key;
    return true;
  }

 private:
  std::uint8_t highest_ = 'A';
};

// Prints the line naming the sorted file and the fault (lineNumber counts
// from 1, for kOutOfOrder) and returns the ending.
RunOutcome reportSortedFault(RunContext& ctx, SortedFault fault, std::uint64_t lineNumber = 0);

// The checks made when the file is opened: its time and its ends.
PhaseResult checkSortedFile(RunContext& ctx, const SortedLines& lines);
