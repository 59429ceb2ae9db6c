// The pages of a plan written from the sorted file: letter pages A.htm onward,
// each a file of its own, or the one large file quorvel.htm, its ranges side
// by side at their offsets; on as many threads as the plan has ranges.
#pragma once

#include <string_view>

#include "core/run_context.h"
#include "core/run_outcome.h"
#include "index/page_plan.h"

inline constexpr const char* kLargeFileName = "quorvel.htm";

namespace page_writer {
// The first letter page; the others take their letter's name in its place.
inline constexpr const char* kFirstPageName = "A.htm";
inline constexpr std::string_view kLargeFileHeading = "QUORVEL.HTM";
// After two empty lines.
inline constexpr std::string_view kLetterPagesDone = "All index HTML files created. Thank you.";
inline constexpr std::string_view kLargeFileDone = "QUORVEL.HTM created....Thank you.";
}  // namespace page_writer

// Writes the pages and puts them in place, or stops at the first failure that
// writing them one after the other meets, with its screen; closes both files.
PhaseResult writePages(RunContext& ctx, const PagePlan& plan);
