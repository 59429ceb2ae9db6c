/*
 * Checks the phase that hands the work file to the sort command, with a function in place of the
 * process launcher. The function receives the Command, may write to its output descriptor and
 * returns a chosen CommandResult, so no real sort runs and each kind of failure can be produced at
 * will. The first tests look at the command and the screen lines; the later ones look at what is
 * left in the folder and which earlier files the run still holds.
 */
#include "workfile/batch_sort.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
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
// Compared as string_view, so that the characters are compared and not the addresses of two
// constants.
static_assert(std::string_view(kSortOutputName) == std::string_view(kSortedFileName),
              "the batch sort writes the file the final phase reads");

struct SortRun {
  PhaseResult end;
  std::vector<std::string> rows;
  std::vector<Command> commands;
};

SortRun sortWith(std::int16_t sortColumn, CommandResult result) {
  // Declared before run, so it is destroyed after it: the folder is still there while the run is
  // torn down.
  ScratchDir dir;
  TestRun run;
  run.ctx.state.sortColumn = sortColumn;
  std::vector<Command> commands;
  PhaseResult end = runBatchSort(run.ctx, [&](const Command& command) {
    commands.push_back(command);
    return result;
  });
  // The rows are copied out as strings here because the grid goes away with run on return.
  return {end, screenRows(run.screen.grid()), commands};
}

TEST(BatchSort, RunsSortOnTheSortColumnWithoutAShell) {
  SortRun r = sortWith(28, {});
  // An empty result means that the run goes on to its next phase; an outcome would end it.
  EXPECT_EQ(r.end, std::nullopt);
  ASSERT_EQ(r.commands.size(), 1u);
  // -k1.28 makes the key run from character 28 to the end of the line, -s keeps lines with equal
  // keys in their input order, and LC_ALL=C compares bytes rather than by the user's locale.
  EXPECT_EQ(r.commands[0].arguments,
            (std::vector<std::string>{"sort", "-s", "-k1.28", "quorvel.wrk"}));
  EXPECT_EQ(r.commands[0].environment, std::vector<std::string>{"LC_ALL=C"});
  EXPECT_GE(r.commands[0].output, 0);
  EXPECT_EQ(r.rows[0], "SORT Character position = 28");
  EXPECT_EQ(r.rows[1], "Sorting: LC_ALL=C sort -s -k1.28 quorvel.wrk > wrk.wrk");
}

TEST(BatchSort, NoEntriesSortsOnTheWholeLine) {
  SortRun r = sortWith(0, {});
  EXPECT_EQ(r.rows[0], "SORT Character position = 0");
  // sort counts characters from 1, so column 0 becomes -k1.1, though the screen line still shows
  // 0.
  EXPECT_EQ(r.commands.at(0).arguments.at(2), "-k1.1");
}

struct FailureCase {
  const char* name;
  CommandResult result;
  std::string line;
};

class BatchSortFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BatchSortFailures, EndTheRunWithTheirLine) {
  SortRun r = sortWith(28, GetParam().result);
  EXPECT_EQ(r.end, RunOutcome::kSortFailed);
  EXPECT_EQ(exitStatus(RunOutcome::kSortFailed), 1);
  // Rows 0 and 1 hold the position and the "Sorting:" line, so the failure comes third.
  EXPECT_EQ(r.rows[2], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Results, BatchSortFailures,
    ::testing::Values(FailureCase{"CannotStart",
                                  {.startError = ENOENT},
                                  std::string("Could not start sort: ") + std::strerror(ENOENT)},
                      FailureCase{"ExitStatus", {.exitCode = 2}, "sort failed with exit status 2"},
                      FailureCase{"Signal", {.signal = 9}, "sort was ended by signal 9"}),
    [](const auto& info) { return info.param.name; });

// What sort writes becomes wrk.wrk when it succeeds, and nothing when it
// fails: no cut wrk.wrk, no temporary file. An earlier sorted file gives its
// name up before sort runs (it is held, for the run to free after it ends),
// a hard-linked copy keeps its bytes, and a symbolic link is replaced, not
// written through.
struct EarlierOutput {
  const char* name;
  std::function<void()> prepare;
  CommandResult result;
  std::size_t heldFiles;  // for the run to free after it ends
  std::map<std::string, std::string> after;
};

// InTempDir is already a test class, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class BatchSortOutput : public InTempDir, public ::testing::WithParamInterface<EarlierOutput> {};

TEST_P(BatchSortOutput, BecomesWrkWrkOnlyWhenSortSucceeds) {
  // Sets up the earlier wrk.wrk, if the case has one, before the phase can open its output.
  GetParam().prepare();
  TestRun run;
  run.ctx.state.sortColumn = 28;
  PhaseResult end = runBatchSort(run.ctx, [](const Command& command) {
    // The bytes are written in the failing cases too, so those show that output already received
    // is thrown away.
    EXPECT_EQ(::write(command.output, "sorted", 6), 6);
    return GetParam().result;
  });
  EXPECT_EQ(end, GetParam().result.succeeded() ? PhaseResult{} : RunOutcome::kSortFailed);
  // takeHeld hands the descriptors over, so they are closed here. The count tells a replaced
  // regular file (1) from no earlier file or a symbolic link (0).
  std::vector<int> held = run.ctx.state.earlierFiles.takeHeld();
  for (int fd : held) ::close(fd);
  EXPECT_EQ(held.size(), GetParam().heldFiles);
  EXPECT_EQ(folderContents(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchSortOutput,
    ::testing::Values(EarlierOutput{"None", [] {}, {}, 0, {{"wrk.wrk", "sorted"}}},
                      EarlierOutput{"EarlierSortedFile",
                                    [] { writeFile("wrk.wrk", "earlier"); },
                                    {},
                                    1,
                                    {{"wrk.wrk", "sorted"}}},
                      EarlierOutput{"HardLinkedCopy",
                                    [] {
                                      writeFile("wrk.wrk", "earlier");
                                      // Two names for one file: replacing wrk.wrk must drop that
                                      // name only, so kept.wrk still reads "earlier".
                                      ASSERT_EQ(::link("wrk.wrk", "kept.wrk"), 0);
                                    },
                                    {},
                                    1,
                                    {{"kept.wrk", "earlier"}, {"wrk.wrk", "sorted"}}},
                      EarlierOutput{"SymbolicLink",
                                    [] {
                                      writeFile("elsewhere.wrk", "earlier");
                                      // Writing through the link would change elsewhere.wrk, which
                                      // has to keep "earlier" while wrk.wrk becomes a file of its
                                      // own.
                                      ASSERT_EQ(::symlink("elsewhere.wrk", "wrk.wrk"), 0);
                                    },
                                    {},
                                    0,
                                    {{"elsewhere.wrk", "earlier"}, {"wrk.wrk", "sorted"}}},
                      EarlierOutput{"FailedSort", [] {}, {.exitCode = 2}, 0, {}},
                      EarlierOutput{"FailedSortAfterAnEarlierOne",
                                    [] { writeFile("wrk.wrk", "earlier"); },
                                    {.signal = 9},
                                    1,
                                    {}}),
    [](const auto& info) { return info.param.name; });

// A wrk.wrk that cannot be replaced (a folder has the name) stops the run
// before sort is started, naming the file.
TEST_F(InTempDir, BatchSortStopsWhenWrkWrkCannotTakeAFile) {
  ASSERT_EQ(::mkdir("wrk.wrk", 0755), 0);
  TestRun run;
  run.ctx.state.sortColumn = 28;
  bool started = false;
  PhaseResult end = runBatchSort(run.ctx, [&started](const Command&) {
    started = true;
    return CommandResult{};
  });
  EXPECT_FALSE(started);
  // Has to stop the test when there is no outcome, since the next line dereferences it.
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(exitStatus(*end), 1);
  // The error stands on row 1, where the "Sorting:" line would be if the command had been reached.
  EXPECT_EQ(screenRows(run.screen.grid())[1],
            std::string("Could not create wrk.wrk: ") + std::strerror(EISDIR));
  // The folder is still there and nothing lies beside it, so the attempt left no temporary file.
  EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{{"wrk.wrk", "<folder>"}}));
}
}  // namespace
