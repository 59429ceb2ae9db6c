#include "index/sorted_ranges.h"

#include <algorithm>
#include <array>

#include "core/letters.h"
#include "core/parallelism.h"
#include "core/thread_state.h"
#include "index/entry_writer.h"
#include "index/sorted_check.h"
#include "index/sorted_lines.h"

namespace {
constexpr std::uint64_t kNone = ~std::uint64_t{0};
// The sorted file's lines are rarely longer than two data lines; a cut looks
// this far for a line end.
constexpr std::size_t kCutLookAhead = std::size_t{64} * 1024;

// What one range holds, as far as the plan needs it.
struct RangeSurvey {
  LetterTally tally{};
  // Where the first line whose key is each letter (either case) stands.
  std::array<std::uint64_t, kLetters> firstOffset{};
  std::uint8_t lowest = 0xFF;  // its lowest and highest key letters, upper case
  std::uint8_t highest = 0;
  bool usable = true;  // read whole, every line whole and its key letters in order
  std::uint64_t largeFileBytes = 0;
};

RangeSurvey surveyRange(const RunContext& ctx, LineRange range) {
  RangeSurvey survey;
  survey.firstOffset.fill(kNone);
  RunState own = threadState(ctx.state);
  SortedLines lines(own);
  lines.startRange(range.begin, range.end);
  LetterOrder order;
  const bool dropLineEnd = ctx.settings.compress == 2;
  std::uint64_t offset = range.begin;
  for (;;) {
    SortedLines::Result result = lines.readLine();
    if (result == SortedLines::Result::kEnd) break;
    if (result == SortedLines::Result::kReadError || !lines.whole()) {
      survey.usable = false;
      break;
    }
    std::span<const std::uint8_t> line = lines.head();
    std::uint8_t key = keyCharacter(line, own.keyColumn);
    if (!order.follows(key)) {
      survey.usable = false;
      break;
    }
    std::uint8_t letter = upperAscii(key);
    if (letter >= 'A' && letter <= 'Z') {
      survey.lowest = std::min(survey.lowest, letter);
      survey.highest = std::max(survey.highest, letter);
      std::uint64_t& first = survey.firstOffset[letter - 'A'];
      if (first == kNone) first = offset;
    }
    ++survey.tally[tallyLetter(key)];
    EntryParts parts = entryParts(line, own.keyColumn, dropLineEnd);
    survey.largeFileBytes += parts.html + (parts.end - parts.from);
    offset += line.size();
  }
  return survey;
}

// The pages in the order the one-thread writer opens them: A, then every
// letter whose first line comes, each running to where the next begins.
std::vector<PlannedPage> pagesOf(const std::vector<RangeSurvey>& surveys, std::uint64_t dataEnd) {
  std::vector<PlannedPage> pages{{'A', 0, dataEnd, true, true}};
  for (std::size_t letter = 1; letter < kLetters; ++letter) {
    for (const RangeSurvey& survey : surveys) {
      if (survey.firstOffset[letter] == kNone) continue;
      pages.back().end = survey.firstOffset[letter];
      pages.back().last = false;
      pages.push_back(
          {static_cast<char>('A' + letter), survey.firstOffset[letter], dataEnd, false, true});
      break;
    }
  }
  return pages;
}
}  // namespace

std::optional<PagePlan> surveyOnThreads(RunContext& ctx, std::uint64_t dataEnd) {
  RunState& state = ctx.state;
  unsigned threads = threadsFor(state.parallelism, dataEnd);
  if (threads < 2) return std::nullopt;
  std::vector<LineRange> ranges =
      lineRanges(state, state.inputFile, dataEnd, threads, kCutLookAhead);
  if (ranges.size() < 2) return std::nullopt;
  std::vector<RangeSurvey> surveys(ranges.size());
  runJobs(static_cast<unsigned>(ranges.size()),
          [&](unsigned i) { surveys[i] = surveyRange(ctx, ranges[i]); });

  // In order across the ranges too: no range's letters below those before it.
  std::uint8_t highest = 'A';
  LetterTally tally{};
  PagePlan plan;
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < surveys.size(); ++i) {
    const RangeSurvey& survey = surveys[i];
    if (!survey.usable || survey.lowest < highest) return std::nullopt;
    highest = std::max(highest, survey.highest);
    for (std::size_t letter = 0; letter < kLetters; ++letter) tally[letter] += survey.tally[letter];
    plan.ranges.push_back(ranges[i]);
    plan.offsets.push_back(offset);
    offset += survey.largeFileBytes;
  }
  if (ctx.settings.letterPages()) {
    state.letterTally = tally;
    plan.pages = pagesOf(surveys, dataEnd);
  }
  return plan;
}
