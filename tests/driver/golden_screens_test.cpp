// Whole screens of a run at each phase, against the golden files that the
// end-to-end tests compare with the real terminal.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "driver/end_run.h"
#include "driver/run_sequence.h"
#include "support/file_helpers.h"
#include "support/golden_screen.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"

namespace {
// The sort column of letters.htl.
constexpr int kSortColumn = 28;

// Plays the external sort inside the test process: it does the sorting and then returns 0, the
// status of a shell that ran well.
int sortInTheShell() {
  sortWorkFile(kSortColumn);
  return 0;
}

class GoldenScreens : public InTempDir {
 protected:
  // The base must be set up first, because the fixture is then copied under the name the run
  // reads, in the folder the base prepared.
  void SetUp() override {
    InTempDir::SetUp();
    writeFile("quorvel.htl", readFile(std::string(QUORVEL_FIXTURES) + "/letters.htl"));
  }
};

TEST_F(GoldenScreens, OptionScreenAsDrawn) {
  TestRun t;  // no key: the screen stays as drawn, waiting
  // With no key scripted, the first wait for one throws ScriptEnded out of runQuorvel. endRun is
  // therefore not reached, and the grid still holds the option screen.
  EXPECT_THROW(runQuorvel(t.ctx), ScriptedConsole::ScriptEnded);
  EXPECT_EQ(differencesFromGolden(t.screen.grid(), "option_screen_defaults.txt"), "");
  EXPECT_EQ(t.screen.cursor(), (CursorPosition{8, 14}));
}

TEST_F(GoldenScreens, HandOffAsTheShellStarts) {
  TestRun t;
  t.console.keys = {keys::kF10};
  // Starts as a text that is not empty, so a run that skips the shell fails the check below
  // instead of passing with no differences.
  std::string atShell = "the shell did not run";
  t.console.shell = [&] {
    // The comparison has to happen inside the callback, because the run goes on after the shell
    // returns and the grid may have changed by then.
    atShell = differencesFromGolden(t.screen.grid(), "handoff_screen.txt");
    return sortInTheShell();
  };
  EXPECT_EQ(endRun(t.ctx, runQuorvel(t.ctx)), 0);
  EXPECT_EQ(atShell, "");
  EXPECT_EQ(t.console.cursorAtShell, (CursorPosition{14, 0}));
}

// The screen left behind when the program has ended.
struct EndCase {
  const char* name;
  std::deque<KeyCode> keys;
  std::function<int()> shell;
  // The golden file the grid must match after endRun has returned, not just after the run.
  const char* golden;
  int status;
  CursorPosition cursor;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenAtTheEnd : public GoldenScreens, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScreenAtTheEnd, IsTheGoldenScreen) {
  const EndCase& c = GetParam();
  TestRun t;
  t.console.keys = c.keys;
  t.console.shell = c.shell;
  // runQuorvel finishes first and its outcome goes to endRun. Grid and cursor are compared after
  // both, so anything endRun prints is part of the golden screen.
  EXPECT_EQ(endRun(t.ctx, runQuorvel(t.ctx)), c.status);
  EXPECT_EQ(differencesFromGolden(t.screen.grid(), c.golden), "");
  EXPECT_EQ(t.screen.cursor(), c.cursor);
}

// The last case separates the shell's status from its result: the shell returns 0 but sorts
// nothing, so the run still ends with status 1. GoogleTest takes only letters, digits and
// underscores in the names given by the lambda at the end.
INSTANTIATE_TEST_SUITE_P(Endings, ScreenAtTheEnd,
                         ::testing::Values(EndCase{"OptionScreenAfterEscape",
                                                   {keys::kEscape},
                                                   sortInTheShell,
                                                   "option_screen_quit.txt",
                                                   0,
                                                   CursorPosition{14, 0}},
                                           EndCase{"LetterPages",
                                                   {keys::kF3, keys::kF10},
                                                   sortInTheShell,
                                                   "final_screen_letters.txt",
                                                   0,
                                                   CursorPosition{17, 0}},
                                           EndCase{"LargeFile",
                                                   {keys::kF10},
                                                   sortInTheShell,
                                                   "final_screen_large.txt",
                                                   0,
                                                   CursorPosition{17, 0}},
                                           EndCase{"NoSortedFileAfterTheShell",
                                                   {keys::kF10},
                                                   [] { return 0; },
                                                   "final_screen_no_sorted_file.txt",
                                                   1,
                                                   CursorPosition{15, 0}}),
                         [](const auto& info) { return info.param.name; });
}  // namespace
