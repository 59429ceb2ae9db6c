// The pages written from the sorted file: letter pages A.htm onward, or the
// one large file quorvel.htm.
#pragma once

#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "index/sorted_lines.h"

inline constexpr const char* kLargeFileName = "quorvel.htm";

namespace page_writer {
// The first letter page; the others take their letter's name in its place.
inline constexpr const char* kFirstPageName = "A.htm";
inline constexpr std::string_view kLargeFileHeading = "QUORVEL.HTM";
// After two empty lines.
inline constexpr std::string_view kLetterPagesDone = "All index HTML files created. Thank you.";
inline constexpr std::string_view kLargeFileDone = "QUORVEL.HTM created....Thank you.";
}  // namespace page_writer

// Reads the sorted file to its end and writes the pages; closes both files.
PhaseResult writePages(RunContext& ctx, SortedLines& lines);
