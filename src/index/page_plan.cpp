#include "index/pages.h"

#include <algorithm>
#include <memory>

#include "alphabet/index_pages.h"
#include "core/file_failure.h"
#include "core/parallelism.h"
#include "core/thread_slot.h"
#include "index/entry_writer.h"
#include "index/sorted_lines.h"
#include "index/sorted_reader.h"

namespace {
// The sorted file's lines are rarely longer than two data lines; a cut looks
// this far for a line end.
constexpr std::size_t kCutLookAhead = std::size_t{64} * 1024;

// The first line of a key letter (upper case): where it stands in the file,
// and its number from 0 in its range (once put together, in the file).
struct LetterStart {
  char letter;
  std::uint64_t offset;
  std::uint64_t line;
};

// What one range holds, as far as the plan needs it.
struct RangeSurvey {
  std::uint64_t lines = 0;  // read before its end or the fault
  LetterTally tally{};
  std::vector<LetterStart> starts;  // in letter order
  RangeBuckets buckets;             // in a language's alphabet
  std::uint64_t largeFileBytes = 0;
  bool sizeUnknown = false;  // of its entries, a line being too long to come whole
  bool outOfOrder = false;   // at line `lines` + 1
  std::optional<FileError> readFailure;
};

// The tally for letter pages alone, largeFileBytes when asked.
RangeSurvey surveyRange(RunContext& ctx, LineRange range, bool countBytes,
                        const LetterIndex* index) {
  RangeSurvey survey;
  FileSlot sorted = threadSlot(ctx.state.inputFile);
  SortedLines lines(sorted);
  lines.startRange(range.begin, range.end);
  const int keyColumn = ctx.state.keyColumn;
  const bool letterPages = ctx.settings.letterPages();
  LetterOrder order;
  char lastStart = '\0';  // the last start's letter; '\0' (a key below A) opens no page
  auto buckets = index != nullptr ? std::make_unique<BucketSurvey>(*index) : nullptr;
  for (;; ++survey.lines) {
    SortedLines::Result result = lines.readLine();
    if (result == SortedLines::Result::kEnd) break;
    if (result == SortedLines::Result::kReadError) {
      survey.readFailure = lines.failure();
      break;
    }
    std::uint8_t key = keyCharacter(lines.head(), keyColumn);
    // In a language's alphabet its collator's order is judged instead.
    if (buckets != nullptr
            ? !buckets->take(survey.buckets, lines.head(), keyColumn, lines.lineStart())
            : !order.follows(key)) {
      survey.outOfOrder = true;
      break;
    }
    if (letterPages) ++survey.tally[tallyLetter(key)];
    if (const char letter = index != nullptr ? '\0' : pageLetter(key); letter > lastStart) {
      survey.starts.push_back({letter, lines.lineStart(), survey.lines});
      lastStart = letter;
    }
    if (countBytes) {
      EntryParts parts = entryParts(lines.head(), keyColumn, ctx.settings.dropsLineEnds());
      survey.largeFileBytes += parts.html + (parts.end - parts.from);
      survey.sizeUnknown = survey.sizeUnknown || !lines.whole();
    }
  }
  if (buckets != nullptr) buckets->finish(survey.buckets);
  return survey;
}

// Whether the ranges read apart make the plan one pass would: each read to
// its end in order, no range's letters below those before it, and in the
// large file every range's size known.
bool oneOrder(const std::vector<RangeSurvey>& surveys) {
  char highest = 'A';
  const std::string* lastKey = nullptr;
  for (const RangeSurvey& survey : surveys) {
    if (survey.outOfOrder || survey.readFailure || survey.sizeUnknown) return false;
    if (!followsOn(survey.buckets, lastKey)) return false;
    if (survey.starts.empty()) continue;
    if (survey.starts.front().letter < highest) return false;
    highest = survey.starts.back().letter;
  }
  return true;
}

// The pages in the order they open: A, then every letter whose first line
// comes, each running to where the next begins.
std::vector<PlannedPage> pagesOf(const std::vector<RangeSurvey>& surveys, std::uint64_t dataEnd) {
  std::vector<LetterStart> starts{{'A', 0, 0}};
  std::uint64_t lines = 0;
  for (const RangeSurvey& survey : surveys) {
    for (const LetterStart& start : survey.starts) {
      if (start.letter > starts.back().letter) {
        starts.push_back({start.letter, start.offset, lines + start.line});
      }
    }
    lines += survey.lines;
  }
  starts.push_back({'\0', dataEnd, lines});  // where the last page ends
  std::vector<PlannedPage> pages;
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    auto entries = static_cast<std::uint32_t>(starts[i + 1].line - starts[i].line);
    std::uint32_t firstCount = i == 0 ? 1 : 0;
    std::uint32_t closedByEnd = i + 2 == starts.size() ? 1 : 0;
    const char letter = starts[i].letter;
    pages.push_back({letter, starts[i].offset, starts[i + 1].offset, firstCount,
                     firstCount + entries - closedByEnd, std::string(1, letter),
                     letter + std::string(kPageSuffix),
                     lowerAscii(letter) + std::string(kPageSuffix)});
  }
  return pages;
}

}  // namespace

PhaseResult planPages(RunContext& ctx, std::uint64_t dataEnd, PagePlan& plan) {
  RunState& state = ctx.state;
  const unsigned threads = threadsFor(state.parallelism, dataEnd);
  std::vector<LineRange> ranges{{0, dataEnd}};
  if (threads > 1) ranges = lineRanges(state.inputFile, dataEnd, threads, kCutLookAhead);
  std::vector<RangeSurvey> surveys;
  const std::unique_ptr<LetterIndex> index =
      ctx.alphabet.empty() ? nullptr : std::make_unique<LetterIndex>(ctx.alphabet);
  auto surveyAll = [&] {
    const bool countBytes = !ctx.settings.letterPages() && ranges.size() > 1;
    surveys.assign(ranges.size(), {});
    runJobs(static_cast<unsigned>(ranges.size()),
            [&](unsigned i) { surveys[i] = surveyRange(ctx, ranges[i], countBytes, index.get()); });
  };
  surveyAll();
  // Whatever the ranges cannot settle, one pass over the file does, and
  // reports as it alone would.
  if (ranges.size() > 1 && !oneOrder(surveys)) {
    ranges = {{0, dataEnd}};
    surveyAll();
  }
  const RangeSurvey& whole = surveys.front();
  if (whole.readFailure) return reportFileFailure(ctx, *whole.readFailure);
  if (whole.outOfOrder) return reportSortedFault(ctx, SortedFault::kOutOfOrder, whole.lines + 1);
  plan.ranges = ranges;
  std::uint64_t offset = 0;
  const bool letterPages = ctx.settings.letterPages();
  for (const RangeSurvey& survey : surveys) {
    plan.offsets.push_back(offset);
    offset += survey.largeFileBytes;
    for (std::size_t i = 0; i < kLetters && letterPages; ++i) plan.tally[i] += survey.tally[i];
  }
  if (letterPages && index != nullptr) {  // the pages in the index's order, and its bar
    std::vector<RangeBuckets> buckets(surveys.size());
    std::ranges::transform(surveys, buckets.begin(), &RangeSurvey::buckets);
    std::vector<bool> listed;
    plan.pages = indexPages(*index, buckets, dataEnd, ctx.settings.fullBar(), listed);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      plan.bar.push_back({index->letters()[i].shown, index->letters()[i].link, listed[i]});
    }
  } else if (letterPages) {
    plan.pages = pagesOf(surveys, dataEnd);
  }
  return std::nullopt;
}
