#include "workfile/sort_handoff.h"

#include <gtest/gtest.h>

#include "support/run_harness.h"
#include "support/scripted_console.h"

namespace {
struct HandOff {
  std::vector<std::string> rows;
  CursorPosition cursorAtShell;
  int shellRuns;
  int lastError;
};

HandOff handOff(std::int16_t sortColumn, int shellResult = 0) {
  TestRun run;
  run.ctx.state.sortColumn = sortColumn;
  run.screen.setPrintPosition(12, 0);
  run.console.shell = [&] { return shellResult; };
  runSortHandOff(run.ctx);
  return {screenRows(run.screen.grid()), run.console.cursorAtShell, run.console.shellRuns,
          run.ctx.state.lastError};
}

TEST(SortHandOff, FourLinesThenTheShellFromRow14) {
  HandOff h = handOff(21);
  EXPECT_EQ(h.rows[12], "SORT Character position = 21");
  EXPECT_EQ(h.rows[13], "Now Use your SORT routine with output file named WRK.WRK.");
  EXPECT_EQ(h.rows[14], "WINDOWS/DOS SORT is: SORT /+21 QUORVEL.WRK > WRK.WRK");
  EXPECT_EQ(h.rows[15], "When finished...type EXIT and press ENTER to continue.");
  EXPECT_EQ(h.cursorAtShell, (CursorPosition{14, 0}));
  EXPECT_EQ(h.shellRuns, 1);
}

TEST(SortHandOff, NumbersHaveNoPadding) {
  EXPECT_EQ(handOff(0).rows[12], "SORT Character position = 0");
  EXPECT_EQ(handOff(0).rows[14], "WINDOWS/DOS SORT is: SORT /+0 QUORVEL.WRK > WRK.WRK");
  EXPECT_EQ(handOff(950).rows[14], "WINDOWS/DOS SORT is: SORT /+950 QUORVEL.WRK > WRK.WRK");
}

TEST(SortHandOff, ShellThatCannotStartIsRecordedAndTheRunGoesOn) {
  HandOff h = handOff(21, 2);
  EXPECT_EQ(h.lastError, 2);
  EXPECT_EQ(h.rows[16], "");
}
}  // namespace
