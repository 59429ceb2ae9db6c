// The sorted file wrk.wrk: finding it, taking its size, opening it and finding
// where its last complete line ends.
#pragma once

#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "index/sorted_lines.h"

inline constexpr const char* kSortedFileName = "wrk.wrk";
inline constexpr std::string_view kSortedFileMissing = "WRK.WRK file Not present. Please check !";

// Finds wrk.wrk, takes its size and opens it, or prints the message and ends;
// then starts `lines` at its first line.
PhaseResult openSortedFile(RunContext& ctx, SortedLines& lines);
