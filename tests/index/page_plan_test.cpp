#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/pages.h"
#include "index/sorted_lines.h"
#include "index/sorted_reader.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "support/settings_builder.h"

namespace {
// Entries "<b>" + key + text, key column 3.
std::string entries(char key, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string("<b>") + key + "e" + std::to_string(i) + "\n";
  return out;
}

class PagePlanning : public InTempDir {
 protected:
  // The plan of the sorted file on `threads` threads, however small the file.
  PagePlan planOf(const std::string& sorted, unsigned threads, std::uint16_t fileType = 1,
                  std::int16_t keyColumn = 3) {
    writeFile("wrk.wrk", sorted);
    TestRun run;
    run.ctx.settings = settingsOf(10, 0, fileType, 0, "");
    run.ctx.state.keyColumn = keyColumn;
    run.ctx.state.parallelism = {threads, 1};
    SortedLines lines(run.ctx.state.inputFile);
    PagePlan plan;
    EXPECT_FALSE(openSortedFile(run.ctx, lines).has_value());
    EXPECT_FALSE(planPages(run.ctx, lines.dataEnd(), plan).has_value());
    return plan;
  }
};

struct PageCounts {
  char letter;
  std::uint32_t firstCount;
  std::uint32_t closingCount;
};

// What the column split reads at a page's first entry and the bottom bar at
// its close, for pages of n entries closed by a letter change or by the end.
TEST_F(PagePlanning, CountsOfEachPage) {
  struct Case {
    const char* name;
    std::string sorted;
    std::vector<PageCounts> pages;
  };
  const std::vector<Case> cases = {
      {"FirstByChangeLaterByEnd", entries('A', 21) + entries('B', 3), {{'A', 1, 22}, {'B', 0, 2}}},
      {"FirstAtTheEnd", entries('A', 22), {{'A', 1, 22}}},
      {"LaterByChange",
       entries('A', 1) + entries('C', 22) + entries('D', 1),
       {{'A', 1, 2}, {'C', 0, 22}, {'D', 0, 0}}},
      {"EmptyFirstPage", entries('K', 2), {{'A', 1, 1}, {'K', 0, 1}}},
      {"NoLines", "", {{'A', 1, 0}}},
      // Keys below B open no page; keys above Z open Z.htm as a Z would.
      {"KeysBelowBStayAboveZGoOnZ",
       entries('1', 2) + entries('b', 2) + entries('[', 2),
       {{'A', 1, 3}, {'B', 0, 2}, {'Z', 0, 1}}},
  };
  for (const Case& c : cases) {
    for (unsigned threads : {1U, 4U}) {
      PagePlan plan = planOf(c.sorted, threads);
      ASSERT_EQ(plan.pages.size(), c.pages.size()) << c.name;
      for (std::size_t i = 0; i < c.pages.size(); ++i) {
        EXPECT_EQ(plan.pages[i].letter, c.pages[i].letter) << c.name << " " << i;
        EXPECT_EQ(plan.pages[i].firstCount, c.pages[i].firstCount) << c.name << " " << i;
        EXPECT_EQ(plan.pages[i].closingCount, c.pages[i].closingCount)
            << c.name << " " << i << " on " << threads;
      }
    }
  }
}

// Ranges read on threads give the plan of one pass: the same pages over the
// same bytes, the same tally; the large file's ranges end to end.
TEST_F(PagePlanning, OnThreadsIsThePlanOfOnePass) {
  const std::string sorted =
      entries('0', 40) + entries('A', 300) + entries('C', 7) + entries('M', 500) + entries('z', 90);
  PagePlan one = planOf(sorted, 1);
  PagePlan four = planOf(sorted, 4);
  EXPECT_EQ(one.ranges.size(), 1U);
  EXPECT_EQ(four.ranges.size(), 4U);
  EXPECT_EQ(four.tally, one.tally);
  ASSERT_EQ(four.pages.size(), one.pages.size());
  for (std::size_t i = 0; i < one.pages.size(); ++i) {
    EXPECT_EQ(four.pages[i].letter, one.pages[i].letter);
    EXPECT_EQ(four.pages[i].begin, one.pages[i].begin);
    EXPECT_EQ(four.pages[i].end, one.pages[i].end);
    EXPECT_EQ(four.pages[i].closingCount, one.pages[i].closingCount);
  }
  EXPECT_EQ(one.pages.back().end, sorted.size());
  PagePlan large = planOf(sorted, 4, 0);
  ASSERT_EQ(large.ranges.size(), 4U);
  EXPECT_EQ(large.tally, LetterTally{});
  EXPECT_TRUE(large.pages.empty());
  for (std::size_t i = 0; i < large.ranges.size(); ++i) {
    // No alignment spaces: an entry is its whole line, so the large file's
    // ranges stand where they stand in the sorted file.
    EXPECT_EQ(large.offsets[i], large.ranges[i].begin) << i;
  }
}

// Without a key column every key is 00h: all lines count under A, on A.htm.
TEST_F(PagePlanning, NoKeyColumnKeepsEveryLineOnTheFirstPage) {
  const std::string sorted = entries('B', 30) + entries('Q', 30);
  for (unsigned threads : {1U, 4U}) {
    PagePlan plan = planOf(sorted, threads, 1, -1);
    ASSERT_EQ(plan.pages.size(), 1U) << threads;
    EXPECT_EQ(plan.pages[0].end, sorted.size());
    EXPECT_EQ(plan.pages[0].closingCount, 60U);
    EXPECT_EQ(plan.tally[0], 60U);
  }
}
}  // namespace
