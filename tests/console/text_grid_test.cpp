/*
 * Checks the grid of 25 rows by 80 columns that holds the screen's characters. It keeps two
 * separate places: the print position, a running cell index that writing moves along, and the
 * cursor, which only setCursor changes here. Printing wraps at the row's end and scrolls at the
 * bottom, but a write into the last cell puts the scroll off until something more is written.
 * Clearing blanks the cells and leaves both places alone.
 */
#include "console/text_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"  // screenRow

namespace {
// The cell index of row 24, column 0: 24 * 80 = 1920.
constexpr int kRowStart24 = 24 * TextGrid::kColumns;

// The grid alone: no console is built.
class TextGridTest : public ::testing::Test {
 protected:
  TextGrid screen;
  void printLine(std::string_view text) {
    screen.printText(text);
    screen.newLine();
  }
};

TEST_F(TextGridTest, NewLineOnLastRowScrollsUpOneRow) {
  printLine("first");
  screen.setPrintPosition(24, 0);
  screen.printText("bottom");
  screen.newLine();
  EXPECT_EQ(screen.printPosition(), kRowStart24);
  EXPECT_EQ(screenRow(screen, 0), "");  // "first" scrolled away
  EXPECT_EQ(screenRow(screen, 23), "bottom");
  EXPECT_EQ(screenRow(screen, 24), "");
}

TEST_F(TextGridTest, WriteAfterLastCellScrollsFirst) {
  screen.setPrintPosition(24, 79);
  screen.putChar('x');
  // Position 2000 is a legal resting place that lies on no cell. The scroll waits for the next
  // write, so a full last row stays visible until then.
  EXPECT_EQ(screen.printPosition(), TextGrid::kCells);  // one past the end
  EXPECT_EQ(screen.cell(24, 79), 'x');
  screen.putChar('y');
  // The scroll carried 'x' from row 24 to row 23 before 'y' was stored at the start of the freed
  // row.
  EXPECT_EQ(screen.cell(23, 79), 'x');
  EXPECT_EQ(screen.cell(24, 0), 'y');
  EXPECT_EQ(screen.printPosition(), kRowStart24 + 1);
}

TEST_F(TextGridTest, EightyCharacterLineLeavesTheNextRowEmpty) {
  // The 80th character already moves the print position to row 1, and newLine then goes on to row
  // 2, which leaves row 1 blank.
  printLine(std::string(80, 'a'));
  printLine("next");
  EXPECT_EQ(screenRow(screen, 0), std::string(80, 'a'));
  EXPECT_EQ(screenRow(screen, 1), "");
  EXPECT_EQ(screenRow(screen, 2), "next");
}

TEST_F(TextGridTest, TextPastColumn79ContinuesOnTheNextRow) {
  screen.setPrintPosition(3, 78);
  screen.printText("abcd");
  EXPECT_EQ(screen.cell(3, 79), 'b');
  EXPECT_EQ(screen.cell(4, 0), 'c');
  EXPECT_EQ(screen.cell(4, 1), 'd');
}

TEST_F(TextGridTest, PrintNumberWritesDigitsWithoutPadding) {
  // The first element spells out its type because the braced ones after it have none from which
  // the list's type could be deduced.
  for (auto [value, text] : {std::pair<std::uint16_t, const char*>{0, "0"},
                             {7, "7"},
                             {10, "10"},
                             {100, "100"},
                             {1005, "1005"},
                             {65535, "65535"}}) {
    screen.clearScreen();
    // clearScreen leaves the print position alone, so each round has to go back to the start
    // itself.
    screen.setPrintPosition(0, 0);
    screen.printText("[");
    screen.printNumber(value);
    screen.printText("]");
    EXPECT_EQ(screenRow(screen, 0), std::string("[") + text + "]") << value;
  }
}

TEST_F(TextGridTest, ClearScreenKeepsPrintPositionAndCursor) {
  printLine("one");
  screen.printText("tw");
  screen.setCursor(8, 14);
  screen.clearScreen();
  EXPECT_EQ(screenRow(screen, 0), "");
  // Row 1, column 2: 80 + 2 = 82. The "o" printed next lands there, behind two blanks where "tw"
  // was erased.
  EXPECT_EQ(screen.printPosition(), 82);
  EXPECT_EQ(screen.cursor(), (CursorPosition{8, 14}));
  screen.printText("o");
  EXPECT_EQ(screenRow(screen, 1), "  o");
}

TEST_F(TextGridTest, CursorAndPrintPositionAreIndependent) {
  screen.setPrintPosition(10, 0);
  screen.setCursor(14, 0);
  printLine("message");
  EXPECT_EQ(screenRow(screen, 10), "message");
  EXPECT_EQ(screenRow(screen, 14), "");
  EXPECT_EQ(screen.cursor(), (CursorPosition{14, 0}));
  EXPECT_EQ(screen.printPosition(), 11 * 80);
}

TEST_F(TextGridTest, PrintRowIsTheLastRowWhenOnePastTheEnd) {
  screen.setPrintPosition(24, 79);
  EXPECT_EQ(screen.printRow(), 24);
  screen.putChar('x');
  EXPECT_EQ(screen.printPosition(), TextGrid::kCells);
  // Dividing position 2000 by 80 would give row 25, so the row has to be held at 24.
  EXPECT_EQ(screen.printRow(), 24);
  screen.setPrintPosition(3, 5);
  EXPECT_EQ(screen.printRow(), 3);
}

TEST_F(TextGridTest, SetCursorKeepsTheCursorOnTheGrid) {
  screen.setCursor(30, 95);
  EXPECT_EQ(screen.cursor(), (CursorPosition{24, 79}));
  screen.setCursor(-1, -4);
  EXPECT_EQ(screen.cursor(), (CursorPosition{0, 0}));
}
}  // namespace
