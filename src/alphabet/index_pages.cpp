/*
 * Turns sorted lines, read in one or more ranges, into the planned pages of an alphabetical index.
 * For each range, a survey takes the lines in order and notes where the bucket changes, then
 * finish adds the closing key. Those boundary keys let followsOn check the order across ranges
 * without reading the lines again. indexPages then joins the ranges in file order and gives each
 * run of lines to its letter's page.
 */
#include "alphabet/index_pages.h"

#include <unicode/coll.h>

#include <numeric>
#include <utility>

#include "alphabet/visible_text.h"

BucketSurvey::BucketSurvey(const LetterIndex& index) : index_(index), keys_(index.locales()) {}

bool BucketSurvey::take(RangeBuckets& range, std::span<const std::uint8_t> line, int keyColumn,
                        std::uint64_t offset) {
  icu::UnicodeString text = visibleText(line, keyColumn);
  // With no lines taken there is nothing to compare, so a survey can go on to another range once
  // finish has used last_. A refused line leaves the range and last_ as they were; equal texts
  // pass.
  if (range.lines > 0) {
    UErrorCode status = U_ZERO_ERROR;
    if (keys_.collator().compare(last_, text, status) == UCOL_GREATER) return false;
  } else {
    keys_.append(text, range.firstKey);
  }
  const std::size_t bucket = index_.bucketOf(text);
  last_ = std::move(text);
  if (range.starts.empty() || bucket != range.starts.back().bucket) {
    range.starts.push_back({bucket, offset, range.lines});
  }
  ++range.lines;
  return true;
}

void BucketSurvey::finish(RangeBuckets& range) {
  if (range.lines > 0) keys_.append(last_, range.lastKey);
}

// last points into the range's own lastKey, so the ranges must outlive the walk and stay
// unchanged. Equal keys pass, and an empty range leaves last alone.
bool followsOn(const RangeBuckets& range, const std::string*& last) {
  if (range.lines == 0) return true;
  if (last != nullptr && range.firstKey < *last) return false;
  last = &range.lastKey;
  return true;
}

namespace {
// The starts of ranges read apart as one file's: each range's line numbers
// moved on by the lines of the ranges before it, a run of a bucket that
// carries on across ranges started once.
std::vector<BucketStart> joinStarts(std::span<const RangeBuckets> ranges) {
  std::vector<BucketStart> joined;
  std::uint64_t before = 0;
  for (const RangeBuckets& range : ranges) {
    for (const BucketStart& start : range.starts) {
      if (joined.empty() || start.bucket != joined.back().bucket) {
        joined.push_back({start.bucket, start.offset, before + start.line});
      }
    }
    before += range.lines;
  }
  return joined;
}
}  // namespace

std::vector<PlannedPage> indexPages(const LetterIndex& index, std::span<const RangeBuckets> ranges,
                                    std::uint64_t dataEnd, bool fullBar,
                                    std::vector<bool>& listed) {
  const std::vector<BucketStart> starts = joinStarts(ranges);
  const std::uint64_t lines = std::accumulate(
      ranges.begin(), ranges.end(), std::uint64_t{0},
      [](std::uint64_t sum, const RangeBuckets& range) { return sum + range.lines; });
  const std::span<const IndexLetter> letters = index.letters();
  std::vector<PlannedPage> byLetter(letters.size());
  std::vector<bool> closedByEnd(letters.size(), false);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const bool last = i + 1 == starts.size();
    const std::size_t letter = index.letterOf(starts[i].bucket);
    PlannedPage& page = byLetter[letter];
    // A run has no stored end: it stops where the next one starts, and the last at dataEnd.
    const LineRange part{starts[i].offset, last ? dataEnd : starts[i + 1].offset};
    // A page gathers every run of its buckets: the others' page those from
    // between the alphabets too.
    if (page.entries == 0) {
      page.begin = part.begin;
      page.end = part.end;
    } else {
      page.more.push_back(part);
    }
    page.entries +=
        static_cast<std::uint32_t>((last ? lines : starts[i + 1].line) - starts[i].line);
    // Each run overwrites the flag, so only the letter of the file's last run keeps true.
    closedByEnd[letter] = last;
  }
  std::vector<PlannedPage> pages;
  listed.clear();
  for (std::size_t i = 0; i < byLetter.size(); ++i) {
    PlannedPage& page = byLetter[i];
    listed.push_back(page.entries > 0 ||
                     (fullBar && letters[i].kind == IndexLetter::Kind::kLetter));
    if (page.entries == 0 && i != index.firstLetter()) continue;
    page.firstCount = i == index.firstLetter() ? 1 : 0;
    // With 5 entries, the first letter's page closes at 6, or at 5 if it also holds the file's
    // last run; another page holding that run closes at 4. An empty first page closes at 1.
    page.closingCount = page.firstCount + page.entries - (closedByEnd[i] ? 1 : 0);
    page.shown = letters[i].shown;
    page.fileName = letters[i].fileName;
    page.secondName = letters[i].secondName;
    page.indexLetter = i;
    pages.push_back(std::move(page));
  }
  return pages;
}
