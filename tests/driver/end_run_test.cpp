/*
 * Drives endRun after scripted or hand-set runs and checks what is left on the screen: the row
 * that reports a shell that did not start, the row where the prompt will go, and the status
 * returned. The tests share no state, since each one builds its own TestRun.
 */
#include "driver/end_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "driver/run_sequence.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"

namespace {
class EndRun : public InTempDir {};

TEST_F(EndRun, ShellThatCouldNotStartIsSaidUnderTheLastLine) {
  writeFile("quorvel.htl", "<html>\r\n<a href=\"apple.htm\">apple</a>\r\n");
  TestRun t;
  t.console.keys = {keys::kF10};
  t.console.shell = [] { return ENOENT; };
  RunOutcome end = runQuorvel(t.ctx);
  EXPECT_EQ(end, RunOutcome::kSortedFileMissing);
  EXPECT_EQ(endRun(t.ctx, end), 1);
  std::vector<std::string> rows = screenRows(t.screen.grid());
  EXPECT_EQ(rows[14], "WRK.WRK file Not present. Please check !");
  EXPECT_EQ(rows[15], "Could not start the shell /bin/test-shell: No such file or directory");
  EXPECT_EQ(t.screen.cursor(), (CursorPosition{16, 0}));
  EXPECT_EQ(t.console.releases, 1);
}

TEST_F(EndRun, LineStartsOnARowOfItsOwn) {
  TestRun t;
  t.screen.setPrintPosition(3, 0);
  t.screen.printText("ABD");
  // "ABD" leaves the print position in the middle of row 3, so the failure has to move down to row
  // 4 and the prompt to row 5.
  t.ctx.state.shellFailure = FileError{FileAction::kStartShell, "/x", EACCES};
  EXPECT_EQ(endRun(t.ctx, RunOutcome::kCompleted), 0);
  EXPECT_EQ(screenRow(t.screen.grid(), 3), "ABD");
  EXPECT_EQ(screenRow(t.screen.grid(), 4), "Could not start the shell /x: Permission denied");
  EXPECT_EQ(t.screen.cursor(), (CursorPosition{5, 0}));
}

TEST_F(EndRun, MessageOnTheBottomRowLeavesThePromptUnderTheGrid) {
  TestRun t;
  t.screen.setPrintPosition(24, 0);
  t.screen.printText("Could not write A.htm: No space left on device");
  // The cursor is put far from the text, so the final position must come from the last printed row
  // and not from where the cursor stood.
  t.screen.setCursor(10, 0);
  EXPECT_EQ(endRun(t.ctx, RunOutcome::kFileFailure), 1);
  EXPECT_EQ(t.screen.cursor(), (CursorPosition{TextScreen::kRows, 0}));
}
}  // namespace
