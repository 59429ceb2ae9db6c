/*
 * Checks the text a batch run writes by driving a TextScreen over a BatchConsole that prints to a
 * string stream. Printed text is held back until something ends its line, and only then are
 * trailing blanks cut and blank lines dropped.
 */
#include "batch/batch_console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "console/text_screen.h"

namespace {
// The lines a batch run writes where the screen would show them.
class BatchConsoleTest : public ::testing::Test {
 protected:
  // The order matters: members are built from the top down, and each of the next two is given the
  // one above it.
  std::ostringstream out;
  BatchConsole console{out};
  TextScreen screen{console};
};

TEST_F(BatchConsoleTest, EachPrintedLineIsOneLineOfText) {
  screen.printText("SORT Character position = ");
  screen.printNumber(28);
  screen.newLine();
  screen.printLine("Created QUORVEL.WRK.");
  EXPECT_EQ(out.str(), "SORT Character position = 28\nCreated QUORVEL.WRK.\n");
}

TEST_F(BatchConsoleTest, LettersPrintedOneByOneShareALine) {
  for (char letter : {'A', 'B', 'D'}) {
    screen.putChar(static_cast<std::uint8_t>(letter));
    screen.present();
  }
  // present() writes nothing by itself, as the line is still open.
  EXPECT_EQ(out.str(), "");
  // The first empty line ends the pending ABD; the second ends a line with nothing on it and so
  // leaves no trace.
  screen.printLine("");
  screen.printLine("");
  screen.printLine("done");
  EXPECT_EQ(out.str(), "ABD\ndone\n");
}

TEST_F(BatchConsoleTest, BlankLinesAndTrailingBlanksAreLeftOut) {
  screen.printLine("   ");
  screen.printLine("text  ");
  screen.printLine("  indented");
  EXPECT_EQ(out.str(), "text\n  indented\n");
}

TEST_F(BatchConsoleTest, AJumpOrAClearEndsTheLineSoFar) {
  screen.printText("before a jump");
  screen.setPrintPosition(3, 0);
  screen.printText("before a clear");
  screen.clearScreen();
  EXPECT_EQ(out.str(), "before a jump\nbefore a clear\n");
}

TEST_F(BatchConsoleTest, TheUnfinishedLastLineIsWrittenAtTheEnd) {
  screen.printText("ABC");
  screen.release();
  EXPECT_EQ(out.str(), "ABC\n");
}

TEST_F(BatchConsoleTest, HasNoKeysAndNoShell) {
  EXPECT_EQ(screen.pollKey(), keys::kNone);
  ShellRun run = screen.runShell({});
  EXPECT_EQ(run.program, "");
  // The refusal comes back as an ordinary start error, which callers handle like that of a shell
  // that could not start.
  EXPECT_EQ(run.error, ENOTTY);
}
}  // namespace
