// The pages a sorted file makes in a language's alphabet: where each bucket
// of the index begins in the file, and the ranges and entries of each page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "alphabet/collation_keys.h"
#include "alphabet/letter_index.h"
#include "core/line_ranges.h"
#include "core/planned_page.h"

// The first line of a bucket's run of lines: where it stands in the file,
// and its number from 0 in its range (once joined, in the file).
struct BucketStart {
  std::size_t bucket;
  std::uint64_t offset;
  std::uint64_t line;
};

// What a range of the file read apart holds: where each run of one bucket's
// lines starts, its lines, and the collation keys of its first and last line.
struct RangeBuckets {
  std::vector<BucketStart> starts;
  std::uint64_t lines = 0;
  std::string firstKey;
  std::string lastKey;
};

// Reads the lines of a range on one thread. The order judged is the
// collator's, not the buckets': an index may show two scripts under one
// letter (zh files Latin titles and the pinyin of Chinese ones under A to Z),
// so a bucket's lines need not stand together in the file.
class BucketSurvey {
 public:
  explicit BucketSurvey(const LetterIndex& index);
  // Takes the next line (its number in the range and where it starts); false
  // when its text collates below the line's before it.
  bool take(RangeBuckets& range, std::span<const std::uint8_t> line, int keyColumn,
            std::uint64_t offset);
  // Once the range is read: the key of its last line.
  void finish(RangeBuckets& range);

 private:
  const LetterIndex& index_;
  CollationKeys keys_;
  icu::UnicodeString last_;  // the text of the line taken last
};

// Whether the range's first line collates no lower than `last`, the last
// line of the ranges before it (null: none); moves last on to the range's.
bool followsOn(const RangeBuckets& range, const std::string*& last);

// The pages in the index's order, a page for the first letter and for every
// letter with entries, from the ranges the file was read in and its dataEnd. Each is counted
// as the pages A to Z are (see PlannedPage). `listed` says for every letter
// whether the bar lists it: with entries, or any letter of the alphabet when
// fullBar.
std::vector<PlannedPage> indexPages(const LetterIndex& index, std::span<const RangeBuckets> ranges,
                                    std::uint64_t dataEnd, bool fullBar, std::vector<bool>& listed);
