#include "workfile/own_sort.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "index/sorted_reader.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"

namespace {
// A work file with the sort column at 4: ties, a short line, both line ends.
const std::string kWorkLines = "zz b\r\naa a\nmm b\r\nx\naa b\n";
const std::string kSortedLines = "x\naa a\naa b\nzz b\r\nmm b\r\n";

struct SortRun {
  PhaseResult end;
  std::vector<std::string> rows;
};

SortRun sortOn(std::int16_t sortColumn, std::size_t memory = kSortMemory) {
  TestRun run;
  run.ctx.state.sortColumn = sortColumn;
  PhaseResult end = runOwnSort(run.ctx, memory);
  return {end, screenRows(run.screen.grid())};
}

TEST_F(InTempDir, OwnSortSortsTheWorkFileFromTheSortColumn) {
  writeFile("quorvel.wrk", kWorkLines);
  SortRun r = sortOn(4);
  EXPECT_EQ(r.end, std::nullopt);
  EXPECT_EQ(r.rows[0], "SORT Character position = 4");
  EXPECT_EQ(r.rows[1], "Sorting quorvel.wrk into wrk.wrk from column 4");
  EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{{"quorvel.wrk", kWorkLines},
                                                                  {"wrk.wrk", kSortedLines}}));
}

// With no entries the work file is empty and the keys are whole lines.
TEST_F(InTempDir, OwnSortWithoutEntriesSortsFromColumnOne) {
  writeFile("quorvel.wrk", "");
  SortRun r = sortOn(0);
  EXPECT_EQ(r.end, std::nullopt);
  EXPECT_EQ(r.rows[0], "SORT Character position = 0");
  EXPECT_EQ(r.rows[1], "Sorting quorvel.wrk into wrk.wrk from column 1");
  EXPECT_EQ(readFile("wrk.wrk"), "");
}

// A sort that cannot finish ends the run with the file and the reason and
// leaves neither a wrk.wrk nor a temporary file: no work file, a spill past a
// file-size limit (the work file larger than the budget), a sorted file past it.
struct FailureCase {
  const char* name;
  std::string workFile;  // none when empty
  std::size_t memory;
  rlim_t fileSizeLimit;
  std::string line;
};

class OwnSortFailures : public InTempDir, public ::testing::WithParamInterface<FailureCase> {};

std::string manyWorkLines() {
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "key " + std::to_string(i * 7919 % 5000) + "\r\n";
  return lines;
}

TEST_P(OwnSortFailures, EndTheRunWithTheFileAndTheReason) {
  std::signal(SIGXFSZ, SIG_IGN);
  const FailureCase& c = GetParam();
  if (!c.workFile.empty()) writeFile("quorvel.wrk", c.workFile);
  auto before = folderContents();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = c.fileSizeLimit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  SortRun r = sortOn(4, c.memory);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(r.end, RunOutcome::kFileFailure);
  EXPECT_EQ(exitStatus(RunOutcome::kFileFailure), 1);
  std::string line = c.line;
  std::size_t pid = line.find("PID");
  if (pid != std::string::npos) line.replace(pid, 3, std::to_string(::getpid()));
  EXPECT_EQ(r.rows[2], line);
  EXPECT_EQ(folderContents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnSortFailures,
    ::testing::Values(
        FailureCase{"NoWorkFile", "", kSortMemory, RLIM_INFINITY,
                    std::string("Could not open quorvel.wrk: ") + std::strerror(ENOENT)},
        FailureCase{
            "SpillPastAFileSizeLimit", manyWorkLines(), 16 << 10, 20000,
            std::string("Could not write .wrk.wrk.runs.PID-0.tmp: ") + std::strerror(EFBIG)},
        FailureCase{"SortedFilePastAFileSizeLimit", manyWorkLines(), kSortMemory, 20000,
                    std::string("Could not write wrk.wrk: ") + std::strerror(EFBIG)}),
    [](const auto& info) { return info.param.name; });

// The sorted work file becomes wrk.wrk when the sort succeeds, and nothing
// when it fails: no cut wrk.wrk, no temporary file. An earlier sorted file
// gives its name up before the sort and is let go at once, its blocks freed
// on a thread of their own while the sort runs (nothing is left held for the
// run's end, where freeing would make the run end later); a hard-linked copy
// keeps its bytes, and a symbolic link is replaced, not written through.
struct EarlierOutput {
  const char* name;
  std::function<void()> prepare;
  bool workFile;  // the sort fails without one
  std::map<std::string, std::string> after;
};

class OwnSortOutput : public InTempDir, public ::testing::WithParamInterface<EarlierOutput> {};

TEST_P(OwnSortOutput, BecomesWrkWrkOnlyWhenTheSortSucceeds) {
  GetParam().prepare();
  if (GetParam().workFile) writeFile("quorvel.wrk", kWorkLines);
  TestRun run;
  run.ctx.state.sortColumn = 4;
  PhaseResult end = runOwnSort(run.ctx);
  EXPECT_EQ(end, GetParam().workFile ? PhaseResult{} : RunOutcome::kFileFailure);
  ::unlink("quorvel.wrk");
  std::vector<int> held = run.ctx.state.earlierFiles.takeHeld();
  for (int fd : held) ::close(fd);
  EXPECT_TRUE(held.empty()) << held.size() << " files held";
  EXPECT_EQ(folderContents(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnSortOutput,
    ::testing::Values(EarlierOutput{"None", [] {}, true, {{"wrk.wrk", kSortedLines}}},
                      EarlierOutput{"EarlierSortedFile",
                                    [] { writeFile("wrk.wrk", "earlier"); },
                                    true,
                                    {{"wrk.wrk", kSortedLines}}},
                      EarlierOutput{"HardLinkedCopy",
                                    [] {
                                      writeFile("wrk.wrk", "earlier");
                                      ASSERT_EQ(::link("wrk.wrk", "kept.wrk"), 0);
                                    },
                                    true,
                                    {{"kept.wrk", "earlier"}, {"wrk.wrk", kSortedLines}}},
                      EarlierOutput{"SymbolicLink",
                                    [] {
                                      writeFile("elsewhere.wrk", "earlier");
                                      ASSERT_EQ(::symlink("elsewhere.wrk", "wrk.wrk"), 0);
                                    },
                                    true,
                                    {{"elsewhere.wrk", "earlier"}, {"wrk.wrk", kSortedLines}}},
                      EarlierOutput{"FailedSort", [] {}, false, {}},
                      EarlierOutput{"FailedSortAfterAnEarlierOne",
                                    [] { writeFile("wrk.wrk", "earlier"); },
                                    false,
                                    {}}),
    [](const auto& info) { return info.param.name; });

// A wrk.wrk that cannot be replaced (a folder has the name) stops the run
// before the sort, naming the file.
TEST_F(InTempDir, OwnSortStopsWhenWrkWrkCannotTakeAFile) {
  ASSERT_EQ(::mkdir("wrk.wrk", 0755), 0);
  writeFile("quorvel.wrk", kWorkLines);
  TestRun run;
  run.ctx.state.sortColumn = 4;
  PhaseResult end = runOwnSort(run.ctx);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(exitStatus(*end), 1);
  EXPECT_EQ(screenRows(run.screen.grid())[1],
            std::string("Could not create wrk.wrk: ") + std::strerror(EISDIR));
  EXPECT_EQ(screenRows(run.screen.grid())[2], "") << "the sort ran";
  EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{{"quorvel.wrk", kWorkLines},
                                                                  {"wrk.wrk", "<folder>"}}));
}
}  // namespace
