// A page of the index as the sorted file's survey plans it and the page
// writer writes it: its lines, counts and names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "core/line_ranges.h"

// A letter page: its lines, and its entry count where the column split and
// the bottom bar read it. The count goes up as each line is read, and back to
// 0 once a letter change has counted the line that opens a page: A.htm counts
// its first entry 1, a later page 0, and a page closed by the next page's
// first line has counted that line too.
struct PlannedPage {
  char letter = 'A';
  std::uint64_t begin = 0;  // [begin, end) of the sorted file
  std::uint64_t end = 0;
  std::uint32_t firstCount = 0;    // at its first entry; one more at each later one
  std::uint32_t closingCount = 0;  // when it closes
  std::string shown;               // its letter in the heading and on the screen
  std::string fileName;            // "A.htm"
  std::string secondName;          // "a.htm"; empty: none
  // In a language's alphabet: the page's place in PagePlan::bar, its
  // entries, and the further ranges it holds (the others' page gathers the
  // scripts between the alphabets and after them).
  std::size_t indexLetter = 0;
  std::uint32_t entries = 0;
  std::vector<LineRange> more{};

  std::uint64_t bytes() const {
    return std::accumulate(
        more.begin(), more.end(), end - begin,
        [](std::uint64_t size, const LineRange& part) { return size + (part.end - part.begin); });
  }
};
