// The sorted file wrk.wrk: finding and opening it, and the pass over it before
// the pages: the letter order checked and, in letter-page mode, the tally.
#pragma once

#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "index/sorted_lines.h"

inline constexpr const char* kSortedFileName = "wrk.wrk";
inline constexpr std::string_view kSortedFileMissing = "WRK.WRK file Not present. Please check !";

// Finds wrk.wrk, takes its size and opens it, or prints the message and ends.
PhaseResult openSortedFile(RunContext& ctx, SortedLines& lines);

// Reads every line once: stops the run at the first key letter out of order
// and, in letter-page mode, counts the entries per letter; then starts the
// file again.
PhaseResult surveySortedFile(RunContext& ctx, SortedLines& lines);
