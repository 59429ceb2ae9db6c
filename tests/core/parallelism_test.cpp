/*
 * Checks how work is split over threads: how many to use, that each job runs, and where a file is
 * cut into line ranges. The thread count comes from the ask, the cores and the input size, and a
 * forced ask replaces the usual one. The cuts are tested on small files with known line ends.
 */
#include "core/parallelism.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/file_slots.h"
#include "core/line_ranges.h"
#include "support/in_temp_dir.h"

namespace {
TEST(Parallelism, ThreadsFollowTheAskTheCoresAndTheInputSize) {
  const std::uint64_t mb = std::uint64_t{1} << 20;
  const unsigned machine = std::min(usableCores(), kMostThreads);
  struct Case {
    Parallelism asked;
    std::uint64_t bytes;
    unsigned threads;
  };
  // An explicit ask is not lowered to the machine's cores, so 4 stays 4 anywhere, but 9 is capped.
  // Size limits it too: 3 bytes at 1 byte per thread give 3 threads, and an empty input still gets
  // one.
  for (Case c :
       {Case{{4, 1}, 10, 4}, Case{{4, 1}, 3, 3}, Case{{4, 1}, 0, 1}, Case{{9, 1}, 100, 4},
        Case{{2, kBytesPerThread}, 100 * mb, 2}, Case{{4, kBytesPerThread}, 3 * mb, 1},
        Case{{4, kBytesPerThread}, 8 * mb, 2}, Case{{}, 3 * mb, 1}, Case{{}, 1000 * mb, machine}}) {
    EXPECT_EQ(threadsFor(c.asked, c.bytes), c.threads)
        << c.asked.threads << " asked, " << c.bytes << " bytes";
  }
}

TEST(Parallelism, TheVariableForcesOneToFourThreads) {
  EXPECT_EQ(forcedParallelism("4")->threads, 4U);
  EXPECT_EQ(forcedParallelism("1")->threads, 1U);
  // One byte per thread lets even a tiny input be split when the count is forced.
  EXPECT_EQ(forcedParallelism("2")->bytesPerThread, 1U);
  for (const char* wrong : {"", "0", "5", "12", "x", "-1", "4 "}) {
    EXPECT_FALSE(forcedParallelism(wrong).has_value()) << wrong;
  }
  EXPECT_FALSE(forcedParallelism(nullptr).has_value());
}

TEST(Parallelism, EveryJobRunsOnce) {
  std::vector<std::atomic<int>> runs(4);
  // The counters are atomic since jobs may run on different threads, and they are read right
  // after, so runJobs must return only when every job has ended.
  runJobs(4, [&](unsigned i) { ++runs[i]; });
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
}

class LineRanges : public InTempDir {};

TEST_F(LineRanges, CutsFallJustAfterLineEndsAndCoverTheFile) {
  struct Case {
    const char* name;
    std::string content;
    unsigned count;
    std::vector<std::uint64_t> cuts;  // where each range after the first begins
  };
  const std::string tenLines = "aaaa\nbbbb\ncccc\ndddd\neeee\nffff\ngggg\nhhhh\niiii\njjjj\n";
  for (const Case& c : {
           // Half of 50 bytes is 25, already just after an LF, so the cut stays there. With four
           // shares, 12 moves on to 15 and 37 to 40.
           Case{"EvenShares", tenLines, 2, {25}},
           Case{"FourShares", tenLines, 4, {15, 25, 40}},
           Case{"ShareRightAfterAnLf", "aaaa\nbbbb\n", 2, {5}},
           Case{"NoLfNearTheShareMergesTheRanges", "a\n" + std::string(100, 'x') + "\nb\n", 2, {}},
           Case{"LastLfAtTheEndMakesNoEmptyRange", std::string(9, 'x') + "\n", 2, {}},
           Case{"OneRange", tenLines, 1, {}},
       }) {
    writeFile("f", c.content);
    RunState state;
    ASSERT_TRUE(openFile(state.inputFile, "f"));
    std::vector<LineRange> ranges = lineRanges(state.inputFile, c.content.size(), c.count, 8);
    std::vector<std::uint64_t> cuts;
    for (std::size_t i = 1; i < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].begin, ranges[i - 1].end) << c.name;
      cuts.push_back(ranges[i].begin);
    }
    EXPECT_EQ(cuts, c.cuts) << c.name;
    EXPECT_EQ(ranges.front().begin, 0U) << c.name;
    EXPECT_EQ(ranges.back().end, c.content.size()) << c.name;
    closeRead(state.inputFile);
  }
}
}  // namespace
