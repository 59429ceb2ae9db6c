// The sorted file wrk.wrk: finding and opening it, and the letter tally of
// letter-page mode.
#pragma once

#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "index/sorted_lines.h"

inline constexpr const char* kSortedFileName = "wrk.wrk";
inline constexpr std::string_view kSortedFileMissing = "WRK.WRK file Not present. Please check !";

// Finds wrk.wrk, takes its size and opens it, or prints the message and ends.
PhaseResult openSortedFile(RunContext& ctx, SortedLines& lines);

// Letter-page mode: counts the entries per letter, then starts the file again.
PhaseResult countLetters(RunContext& ctx, SortedLines& lines);
