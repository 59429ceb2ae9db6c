// The scan on four threads writes what it writes on one, and stops on the
// same fault with the same screen: the first fault in file order, wherever
// the ranges of the threads are cut.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "workfile/data_scan.h"
#include "workfile/work_file.h"

namespace {
struct Outcome {
  PhaseResult end;
  std::int16_t sortColumn = 0;
  std::vector<std::string> rows;
  CursorPosition cursor;
  int beeps = 0;
  bool workFileExists = false;
  std::string workFile;
  std::size_t ranges = 0;
};

// Both passes and the work file over the data on `threads` threads, however
// small the data (a thread for every byte, as a test may ask), as
// buildWorkFile runs them.
Outcome scanOn(unsigned threads, const std::string& data) {
  writeFile("quorvel.htl", data);
  TestRun run;
  run.ctx.state.parallelism = {threads, 1};
  run.screen.setPrintPosition(11, 0);
  Outcome o;
  ScanState scan;
  o.end = surveyDataFile(run.ctx, scan);
  if (!o.end) o.end = startSecondPass(run.ctx);
  if (!o.end) o.end = writeWorkLines(run.ctx, scan);
  if (!o.end) o.end = finishWorkFile(run.ctx);
  o.sortColumn = run.ctx.state.sortColumn;
  o.rows = screenRows(run.screen.grid());
  o.cursor = run.screen.cursor();
  o.beeps = run.console.beeps;
  o.workFileExists = fileExists("quorvel.wrk");
  o.workFile = readFile("quorvel.wrk");
  o.ranges = scan.dataRanges.size();
  ::unlink("quorvel.wrk");
  return o;
}

void expectSame(const Outcome& one, const Outcome& four, const std::string& what) {
  EXPECT_EQ(four.end, one.end) << what;
  EXPECT_EQ(four.sortColumn, one.sortColumn) << what;
  EXPECT_EQ(four.rows, one.rows) << what;
  EXPECT_EQ(four.cursor, one.cursor) << what;
  EXPECT_EQ(four.beeps, one.beeps) << what;
  EXPECT_EQ(four.workFileExists, one.workFileExists) << what;
  EXPECT_TRUE(four.workFile == one.workFile) << what;
}

std::string entry(int i, std::size_t width = 0) {
  std::string line = "<a href=\"p" + std::to_string(i) + "\">";
  if (i % 3 == 0) line += "<b>";
  line += std::string(width, 'w') + "title " + std::to_string(i) + "</a>";
  return line + (i % 2 ? "\r\n" : "\n");
}

// Joins texts (GCC 12 warns wrongly about some chains of + on strings).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

std::string entries(int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) out += entry(i, static_cast<std::size_t>(i % 7));
  return out;
}

class ScanThreads : public InTempDir {};

TEST_F(ScanThreads, SameWorkFileAndScreenAsOneThread) {
  const std::string many = entries(0, 400);
  struct Case {
    const char* name;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"Entries", join({"<html>\r\n", many})},
      {"WithSkippedLines", join({"<html>\r\n", many, "<p>\r\n\r\n", many})},
      {"UnfinishedLastLine", join({many, "<a href=\"x\">no end"})},
      {"OneEntry", "<a href=\"x\">only</a>\n"},
      {"NoEntry", "<html>\n<p>none</p>\n"},
      {"NoLineEndAtAll", "<a href=\"x\">no end at all"},
      {"NotADataFile", join({" ", many})},
      {"NotADataFileWithACompressedLineLater", join({" ", many, std::string(960, 'c'), many})},
      {"Empty", ""},
      {"CompressedFirstLine", join({std::string(950, '<'), "\n", many})},
      {"CompressedUnfinishedLastLine", join({many, "<", std::string(960, 'u')})},
      {"LongestLinesEverywhere",
       join({entries(0, 3), entry(3, 900), entries(4, 60), entry(60, 900)})},
  };
  for (const Case& c : cases) {
    Outcome one = scanOn(1, c.data);
    Outcome four = scanOn(4, c.data);
    expectSame(one, four, c.name);
  }
  EXPECT_EQ(scanOn(4, cases[1].data).ranges, 4U);
}

TEST_F(ScanThreads, CompressedLineAnywhereIsReportedAsOnOneThread) {
  // The compressed line moves through the file, across the cuts of the ranges.
  const std::string before = entries(0, 200);
  const std::string after = entries(200, 400);
  const std::string compressed = join({"<a href=\"c\">", std::string(940, 'c'), "\n"});
  for (std::size_t at = 0; at <= before.size(); at += 97) {
    std::string data = join({"<", before.substr(0, at), compressed, before.substr(at), after});
    expectSame(scanOn(1, data), scanOn(4, data), "compressed at " + std::to_string(at));
  }
}

TEST_F(ScanThreads, LargeFileIsCutIntoRangesThatGiveTheSameWorkFile) {
  std::string data = "<html>\n";
  for (int i = 0; data.size() < (std::size_t{3} << 20); ++i) data += entry(i, i % 50);
  Outcome one = scanOn(1, data);
  Outcome four = scanOn(4, data);
  EXPECT_EQ(four.ranges, 4U);
  expectSame(one, four, "3 MB");
}

TEST_F(ScanThreads, WriteFailureAnywhereIsReportedAsOnOneThread) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const std::string data = entries(0, 3000);
  // The limit falls in each range of the work file in turn.
  for (rlim_t limit : {rlim_t{1000}, rlim_t{40000}, rlim_t{70000}, rlim_t{100000}}) {
    rlimit small = saved;
    small.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Outcome one = scanOn(1, data);
    Outcome four = scanOn(4, data);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(one.end, RunOutcome::kFileFailure) << limit;
    expectSame(one, four, "limit " + std::to_string(limit));
  }
}
}  // namespace
