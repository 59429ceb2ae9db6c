/*
 * Runs the sort hand-off on a scripted console and checks the lines on the screen, the cursor at
 * the moment the shell starts and the environment the shell gets. Each call of handOff builds a
 * fresh run, so the tests share no state and may call it repeatedly. The last test runs nothing:
 * it holds the notice text against the variable's name.
 */
#include "workfile/sort_handoff.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "options/option_screen.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"

namespace {
struct HandOff {
  std::vector<std::string> rows;
  CursorPosition cursorAtShell;
  int shellRuns;
  std::vector<std::string> environment;
  std::string shellFailure;
};

// shellResult is what the scripted shell returns: 0 for one that ran, an errno value for one that
// could not start. Printing begins on row 12, so the four lines are read from rows 12 to 15.
HandOff handOff(std::int16_t sortColumn, int shellResult = 0) {
  TestRun run;
  run.ctx.state.sortColumn = sortColumn;
  run.screen.setPrintPosition(12, 0);
  run.console.shell = [&] { return shellResult; };
  run.console.shellProgram = "/usr/bin/fish";
  runSortHandOff(run.ctx);
  const auto& failure = run.ctx.state.shellFailure;
  return {screenRows(run.screen.grid()), run.console.cursorAtShell, run.console.shellRuns,
          run.console.shellEnvironment, failure ? failureLine(*failure) : ""};
}

TEST(SortHandOff, FourLinesThenTheShellFromRow14) {
  HandOff h = handOff(21);
  EXPECT_EQ(h.rows[12], "SORT Character position = 21");
  EXPECT_EQ(h.rows[13], "Now Use your SORT routine with output file named WRK.WRK.");
  EXPECT_EQ(h.rows[14], "WINDOWS/DOS SORT is: SORT /+21 QUORVEL.WRK > WRK.WRK");
  EXPECT_EQ(h.rows[15], "When finished...type EXIT and press ENTER to continue.");
  // The text reaches row 15, so this position is not simply where printing stopped.
  EXPECT_EQ(h.cursorAtShell, (CursorPosition{14, 0}));
  EXPECT_EQ(h.shellRuns, 1);
}

TEST(SortHandOff, NumbersHaveNoPadding) {
  EXPECT_EQ(handOff(0).rows[12], "SORT Character position = 0");
  EXPECT_EQ(handOff(0).rows[14], "WINDOWS/DOS SORT is: SORT /+0 QUORVEL.WRK > WRK.WRK");
  EXPECT_EQ(handOff(950).rows[14], "WINDOWS/DOS SORT is: SORT /+950 QUORVEL.WRK > WRK.WRK");
}

TEST(SortHandOff, ShellThatCannotStartLeavesItsLineForTheEnd) {
  HandOff h = handOff(21, ENOENT);
  EXPECT_EQ(h.shellFailure, "Could not start the shell /usr/bin/fish: No such file or directory");
  EXPECT_EQ(h.rows[16], "");  // the final phase clears the screen: the line comes at the end
  EXPECT_EQ(handOff(21).shellFailure, "");
}

TEST(SortHandOff, ShellIsToldTheSortColumnAndNeverColumnZero) {
  EXPECT_EQ(handOff(28).environment, (std::vector<std::string>{"QUORVEL_SORT_COLUMN=28"}));
  EXPECT_EQ(handOff(950).environment, (std::vector<std::string>{"QUORVEL_SORT_COLUMN=950"}));
  // No entries: the work file is empty and sort refuses -k1.0.
  EXPECT_EQ(handOff(0).environment, (std::vector<std::string>{"QUORVEL_SORT_COLUMN=1"}));
}

TEST(SortHandOff, TheNoticeCommandNamesTheVariable) {
  // The notice and the constant are separate texts: renaming the variable in only one of them
  // fails here.
  std::string variable = "$" + std::string(sort_handoff::kSortColumnVariable);
  EXPECT_NE(option_screen::kNotice[2].find("-k1." + variable + " quorvel.wrk > wrk.wrk"),
            std::string_view::npos);
}
}  // namespace
