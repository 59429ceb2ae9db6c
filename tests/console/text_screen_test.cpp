/*
 * Checks when the screen passes its grid on to the console device. Characters, text and numbers
 * only change the grid; a line end, a key poll, a beep or an explicit present also shows it.
 * ScriptedConsole counts those calls and supplies keys and a shell result, so the tests compare
 * counters instead of a real terminal.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace {
// The screen over its device: what each operation shows, and when.
class TextScreenTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
  // Declared after console because it is built from it, and members are constructed in the order
  // of their declaration.
  TextScreen screen{console};
};

TEST_F(TextScreenTest, WritesAreShownAtTheLineEndNotBefore) {
  screen.printText("abc");
  screen.putChar('d');
  screen.printNumber(12);
  EXPECT_EQ(console.presents, 0);
  screen.newLine();
  EXPECT_EQ(console.presents, 1);
  screen.printLine("next");
  EXPECT_EQ(console.presents, 2);
  EXPECT_EQ(screenRow(screen.grid(), 0), "abcd12");
}

TEST_F(TextScreenTest, PollKeyWithNoKeyReturnsZeroAndShowsTheScreen) {
  EXPECT_EQ(screen.pollKey(), keys::kNone);
  EXPECT_EQ(console.presents, 1);
  console.keys = {keys::kF10};
  EXPECT_EQ(screen.pollKey(), keys::kF10);
}

TEST_F(TextScreenTest, BeepShowsTheScreenThenRingsTheBell) {
  screen.beep();
  EXPECT_EQ(console.beeps, 1);
  EXPECT_EQ(console.presents, 1);
}

TEST_F(TextScreenTest, ShellRunsWithTheCursorWhereItWasPutAndTheEntriesGiven) {
  screen.setCursor(14, 0);
  // Stands in for the shell; its result 2 has to come back unchanged as run.error.
  console.shell = [] { return 2; };
  const std::string entries[] = {"A=1", "B=two"};
  ShellRun run = screen.runShell(entries);
  EXPECT_EQ(run.error, 2);
  EXPECT_EQ(run.program, console.shellProgram);
  EXPECT_EQ(console.shellRuns, 1);
  EXPECT_EQ(console.cursorAtShell, (CursorPosition{14, 0}));
  EXPECT_EQ(console.shellEnvironment, (std::vector<std::string>{"A=1", "B=two"}));
}

TEST_F(TextScreenTest, PresentAndReleaseReachTheDevice) {
  screen.present();
  EXPECT_EQ(console.presents, 1);
  screen.release();
  EXPECT_EQ(console.releases, 1);
}
}  // namespace
