// The sorted file surveyed on threads, range by range: the letter tally,
// where each letter's page begins, and where each range's entries go in the
// large file. Only a file that passes every check of the survey gets a plan;
// a fault is left to the one-thread survey, which finds and reports it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/line_ranges.h"
#include "core/run_context.h"

struct PlannedPage {
  char letter = 'A';
  std::uint64_t begin = 0;  // where its first line stands in the sorted file
  std::uint64_t end = 0;
  bool first = false;  // A.htm, which counts its entries from 1
  bool last = false;   // closed by the end of the input, not by a letter change
};

struct PagePlan {
  std::vector<PlannedPage> pages;      // letter-page mode
  std::vector<LineRange> ranges;       // large-file mode: ranges of the sorted file,
  std::vector<std::uint64_t> offsets;  // and where their entries begin in quorvel.htm
};

// The plan, with letterTally filled in letter-page mode; nullopt, and the
// tally as it was, when one thread is all the file or the machine gives, or
// the survey met a read error, a key letter out of order or a line too long
// to come whole.
std::optional<PagePlan> surveyOnThreads(RunContext& ctx, std::uint64_t dataEnd);
