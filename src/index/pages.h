// The pages, planned in one pass over the sorted file (page_plan.cpp) and
// written from the plan (page_writer.cpp): the letter tally, each letter page
// with its lines and entry counts, and the ranges the file is read in, one a
// thread, with where each range's entries go in the large file. One thread is
// a plan with one range.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/letters.h"
#include "core/line_ranges.h"
#include "core/output_names.h"
#include "core/planned_page.h"
#include "core/run_context.h"
#include "core/run_outcome.h"
#include "markup/alphabet_bar.h"

namespace page_writer {
inline constexpr std::string_view kLargeFileHeading = "QUORVEL.HTM";
// After two empty lines.
inline constexpr std::string_view kLetterPagesDone = "All index HTML files created. Thank you.";
inline constexpr std::string_view kLargeFileDone = "QUORVEL.HTM created....Thank you.";
}  // namespace page_writer

// The column break goes in front of the entry whose page count has reached
// half of its own letter's count (not the page letter's).
constexpr bool breaksColumn(const LetterTally& tally, std::uint8_t key, std::uint32_t count) {
  return count == tally[tallyLetter(key)] / 2;
}

struct PagePlan {
  LetterTally tally{};                 // letter-page mode
  std::vector<PlannedPage> pages;      // letter-page mode, in the order they open
  std::vector<LineRange> ranges;       // the sorted file in file order, a range for each thread
  std::vector<std::uint64_t> offsets;  // large-file mode: where each range's entries begin
  std::vector<BarLetter> bar{};        // a language's alphabet: every letter of its index
};

// Reads the sorted file's lines up to dataEnd once, range by range on threads
// when it is worth it. A key letter out of order or a failed read stops the
// run, reported where one pass over the whole file meets it first.
PhaseResult planPages(RunContext& ctx, std::uint64_t dataEnd, PagePlan& plan);

// Writes the letter pages A.htm onward, each a file of its own and also under
// its lower-case name (a.htm, which the letter bars link: a second name given
// as the pages are put in place, see putInPlace); or the one
// large file quorvel.htm, its ranges side by side at their offsets, and puts
// them in place; or stops at the first failure that writing them one after
// the other meets, with its screen. Closes both files.
PhaseResult writePages(RunContext& ctx, const PagePlan& plan);
