#include "driver/run_sequence.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"

namespace {
const std::string kData =
    "<html>\r\n<a href=\"apple.htm\"><b>apple pie</b></a><br>\r\n"
    "<a href=\"banana.htm\"><i><b>banana</b></i></a><br>\r\n<a href=\"c.htm\">cherry</a>\r\n";
// A sorted file left from a run an hour before this one.
void writeOldSortedFile() {
  writeFile("wrk.wrk", "<a href=\"old.htm\">         Old entry</a>\r\n");
  FileTime now = modifiedTime("wrk.wrk");
  setModifiedTime("wrk.wrk", {now.seconds - 3600, now.nanoseconds});
}

const std::string kStoredSettings("\x19\0\x02\0\x01\0\x01\0\x04\0main", 14);

// The user's sort, as the shell would run it: lines ordered by their bytes
// from the sort column on, ties in file order.
int sortWorkFile() {
  std::string work = readFile("quorvel.wrk");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < work.size();) {
    std::size_t end = work.find('\n', at);
    lines.push_back(work.substr(at, end + 1 - at));
    at = end + 1;
  }
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return a.substr(27) < b.substr(27);
  });
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  writeFile("wrk.wrk", sorted);
  return 0;
}

class RunSequence : public InTempDir {
 protected:
  RunOutcome run(std::deque<KeyCode> keys, std::function<int()> shell = sortWorkFile) {
    TestRun t;
    t.console.keys = std::move(keys);
    t.console.shell = std::move(shell);
    RunOutcome end = runQuorvel(t.ctx);
    rows = screenRows(t.screen.grid());
    shellRuns = t.console.shellRuns;
    return end;
  }
  std::vector<std::string> rows;
  int shellRuns = 0;
};

TEST_F(RunSequence, CompletedRunWritesPagesAndSettings) {
  writeFile("quorvel.htl", kData);
  EXPECT_EQ(run({keys::kF3, keys::kF10}), RunOutcome::kCompleted);
  EXPECT_EQ(exitStatus(RunOutcome::kCompleted), 0);
  EXPECT_TRUE(fileExists("A.htm"));
  EXPECT_TRUE(fileExists("B.htm"));
  EXPECT_TRUE(fileExists("C.htm"));
  EXPECT_EQ(readFile("quorvel.cfg"), std::string("\x0a\0\0\0\x01\0\0\0\0\0", 10));
  EXPECT_EQ(rows[16], "All index HTML files created. Thank you.");
}

TEST_F(RunSequence, CompletedRunWritesSettingsEvenUnchanged) {
  writeFile("quorvel.htl", kData);
  writeFile("quorvel.cfg", kStoredSettings);
  EXPECT_EQ(run({keys::kF10}), RunOutcome::kCompleted);
  EXPECT_EQ(readFile("quorvel.cfg"), kStoredSettings);
  EXPECT_NE(readFile("A.htm").find("target=\"main\""), std::string::npos);
}

struct StopCase {
  const char* name;
  std::function<void()> prepare;
  std::function<int()> shell;
  RunOutcome end;
};

class RunStops : public RunSequence, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RunStops, LeaveTheSettingsFileAsItWas) {
  writeFile("quorvel.cfg", kStoredSettings);
  GetParam().prepare();
  RunOutcome end = run({keys::kF9, keys::kF1, keys::kBackspace, keys::kF10}, GetParam().shell);
  EXPECT_EQ(end, GetParam().end);
  EXPECT_EQ(exitStatus(end), 1);
  EXPECT_EQ(readFile("quorvel.cfg"), kStoredSettings);
  EXPECT_FALSE(fileExists("A.htm"));
}

INSTANTIATE_TEST_SUITE_P(
    Exits, RunStops,
    ::testing::Values(
        StopCase{"NoDataFile", [] {}, sortWorkFile, RunOutcome::kDataFileMissing},
        StopCase{"NotADataFile", [] { writeFile("quorvel.htl", "x"); }, sortWorkFile,
                 RunOutcome::kNotDataFile},
        StopCase{"Compressed", [] { writeFile("quorvel.htl", "<" + std::string(2000, 'x')); },
                 sortWorkFile, RunOutcome::kCompressed},
        StopCase{"NoSortedFile", [] { writeFile("quorvel.htl", kData); }, [] { return 0; },
                 RunOutcome::kSortedFileMissing},
        StopCase{"OldSortedFile",
                 [] {
                   writeFile("quorvel.htl", kData);
                   writeOldSortedFile();
                 },
                 [] { return 0; }, RunOutcome::kSortedFileRejected},
        StopCase{"NoEntriesAndAnOldSortedFile",
                 [] {
                   writeFile("quorvel.htl", "<p>nothing to index</p>\r\n");
                   writeOldSortedFile();
                 },
                 [] { return 0; }, RunOutcome::kSortedFileRejected},
        StopCase{"DosSortLineMadeAnEmptyFile", [] { writeFile("quorvel.htl", kData); },
                 [] {
                   writeFile("WRK.WRK", "");
                   return 127;
                 },
                 RunOutcome::kSortedFileRejected},
        StopCase{"SortedInReverse", [] { writeFile("quorvel.htl", kData); },
                 [] {
                   sortWorkFile();
                   std::string sorted = readFile("wrk.wrk");
                   std::string cherry = sorted.substr(sorted.rfind("<a"));
                   writeFile("wrk.wrk", cherry + sorted.substr(0, sorted.size() - cherry.size()));
                   return 0;
                 },
                 RunOutcome::kSortedFileRejected},
        StopCase{"WorkFileCannotBeCreated",
                 [] {
                   writeFile("quorvel.htl", kData);
                   ::mkdir("quorvel.wrk", 0755);
                 },
                 sortWorkFile, RunOutcome::kFileFailure}),
    [](const auto& info) { return info.param.name; });

TEST_F(RunSequence, EscapeTouchesNoFile) {
  writeFile("quorvel.cfg", kStoredSettings);
  writeFile("quorvel.htl", kData);
  EXPECT_EQ(run({keys::kF9, keys::kEscape}), RunOutcome::kQuit);
  EXPECT_EQ(exitStatus(RunOutcome::kQuit), 0);
  EXPECT_EQ(readFile("quorvel.cfg"), kStoredSettings);
  EXPECT_FALSE(fileExists("quorvel.wrk"));
  EXPECT_EQ(shellRuns, 0);
}

TEST_F(RunSequence, ShellThatCannotStartMeetsTheEarlierSortedFileAndStops) {
  writeFile("quorvel.htl", kData);
  writeOldSortedFile();
  EXPECT_EQ(run({keys::kF10}, [] { return ENOENT; }), RunOutcome::kSortedFileRejected);
  EXPECT_EQ(rows[14], "wrk.wrk is older than this run's quorvel.wrk: it is not its sorted copy.");
  EXPECT_FALSE(fileExists("quorvel.htm"));
}

TEST_F(RunSequence, NoEntriesAndAForeignSortedFileWritesItsLinesWhole) {
  writeFile("quorvel.htl", "<p>nothing to index</p>\r\n");
  EXPECT_EQ(run({keys::kF10},
                [] {
                  writeFile("wrk.wrk", "<a href=\"old.htm\">    Old entry</a>\r\n");
                  return 0;
                }),
            RunOutcome::kCompleted);
  EXPECT_EQ(rows[16], "QUORVEL.HTM created....Thank you.");
  EXPECT_EQ(readFile("quorvel.htm"), "<a href=\"old.htm\">    Old entry</a>\r\n");
}

TEST_F(RunSequence, ScreenRowsOfTheScanAndTheHandOff) {
  writeFile("quorvel.htl", kData);
  TestRun t;
  t.console.keys = {keys::kF10};
  std::vector<std::string> atShell;
  t.console.shell = [&] {
    atShell = screenRows(t.screen.grid());
    return sortWorkFile();
  };
  EXPECT_EQ(runQuorvel(t.ctx), RunOutcome::kCompleted);
  EXPECT_EQ(atShell[10], "working out longest line and formatting ready for sort.");
  EXPECT_EQ(atShell[11], "Created QUORVEL.WRK.");
  EXPECT_EQ(atShell[12], "SORT Character position = 28");
  EXPECT_EQ(atShell[15], "When finished...type EXIT and press ENTER to continue.");
  EXPECT_EQ(t.console.cursorAtShell, (CursorPosition{14, 0}));
}
}  // namespace
