/*
 * Checks the exact bytes the painter sends to bring a terminal in line with a TextGrid. The
 * painter remembers what it last painted, so the first paint clears and draws, while later ones
 * send just the changed rows and a cursor move. The terminal's size is passed to each paint, and
 * the escape sequences are replaced by readable markers so that whole outputs can be compared. The
 * parameterised part covers paintLast, which leaves the cursor where the prompt is to start.
 */
#include "console/screen_painter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {
// Cursor moves shown as {row,column} so that the bytes read plainly.
TerminalSequences plainSequences() {
  // Sets the three sequences only; the tests count on the defaults for the rest, which are UTF-8
  // output and a last cell that is written.
  TerminalSequences s;
  s.clear = "<clear>";
  s.clearToEnd = "<el>";
  s.moveTo = [](int row, int column) {
    std::string move(1, '{');
    move.append(std::to_string(row)).append(",").append(std::to_string(column)).append("}");
    return move;
  };
  return s;
}

class ScreenPainterTest : public ::testing::Test {
 protected:
  TextGrid screen;
  void printLine(std::string_view text) {
    screen.printText(text);
    screen.newLine();
  }
};

TEST_F(ScreenPainterTest, FirstPaintClearsAndDrawsRowsWithText) {
  ScreenPainter painter(plainSequences());
  printLine("one");
  screen.setPrintPosition(3, 2);
  screen.printText("two  ");
  screen.setCursor(8, 14);
  // Row 3 is sent from column 0 with its two leading blanks, while the blanks after "two" are left
  // out. The cursor move comes last, since drawing moves the terminal's cursor.
  EXPECT_EQ(painter.paint(screen, 25, 80), "<clear>{0,0}one{3,0}  two{8,14}");
}

TEST_F(ScreenPainterTest, OnlyChangedRowsAreSentAndShortenedRowsCleared) {
  ScreenPainter painter(plainSequences());
  printLine("a longer line");
  printLine("same");
  painter.paint(screen, 25, 80);
  EXPECT_EQ(painter.paint(screen, 25, 80), "");
  screen.setPrintPosition(0, 0);
  printLine("short");
  screen.clearScreen();
  screen.setPrintPosition(1, 0);
  screen.printText("same");
  // The comparison is with the last paint, not the last write: "short" was never painted and
  // leaves no trace. Row 1 was cleared and rewritten to the same text, so it is not sent; row 0
  // became blank and needs only the clear to its end.
  EXPECT_EQ(painter.paint(screen, 25, 80), "{0,0}<el>{0,0}");
  screen.setCursor(2, 5);
  EXPECT_EQ(painter.paint(screen, 25, 80), "{2,5}");
}

TEST_F(ScreenPainterTest, InvalidateRepaintsEverything) {
  ScreenPainter painter(plainSequences());
  printLine("kept");
  painter.paint(screen, 25, 80);
  painter.invalidate();
  EXPECT_EQ(painter.paint(screen, 25, 80), "<clear>{0,0}kept{0,0}");
}

TEST_F(ScreenPainterTest, TwentyFourRowTerminalLeavesOutTheLastRowAndClampsTheCursor) {
  ScreenPainter painter(plainSequences());
  screen.setPrintPosition(24, 0);
  screen.printText("hidden");
  screen.setCursor(24, 0);
  // Row 24 does not exist on 24 rows, so its text is dropped and the cursor is held at row 23.
  EXPECT_EQ(painter.paint(screen, 24, 80), "<clear>{23,0}");
}

TEST_F(ScreenPainterTest, BottomRightCellIsSkippedWhereItWouldScroll) {
  TerminalSequences s = plainSequences();
  s.skipLastCell = true;
  ScreenPainter painter(s);
  screen.setPrintPosition(24, 0);
  screen.printText(std::string(80, 'x'));
  std::string out = painter.paint(screen, 25, 80);
  // The brace after 79 characters is the start of the cursor move, which shows that the 80th was
  // not sent.
  EXPECT_NE(out.find("{24,0}" + std::string(79, 'x') + "{"), std::string::npos);
}

TEST_F(ScreenPainterTest, GlyphsOutsideAsciiAsUtf8OrQuestionMarks) {
  screen.putChar(0x01);
  screen.putChar(0x82);
  screen.putChar(0x00);
  screen.putChar('!');
  ScreenPainter utf8(plainSequences());
  // Byte 0x00 is drawn as a blank in both modes, so it does not become a question mark below.
  EXPECT_EQ(utf8.paint(screen, 25, 80), "<clear>{0,0}\u263A\u00E9 !{0,0}");
  TerminalSequences ascii = plainSequences();
  ascii.utf8 = false;
  ScreenPainter plain(ascii);
  EXPECT_EQ(plain.paint(screen, 25, 80), "<clear>{0,0}?? !{0,0}");
}

// The last paint puts the cursor where the prompt is to start; under the
// terminal's bottom row only a line end there can make that fresh line.
struct LastPaintCase {
  const char* name;
  int terminalRows;
  CursorPosition cursor;
  std::string tail;  // what the last paint ends with
  bool scrolled;     // the next paint must draw every row again
};

void PrintTo(const LastPaintCase& c, std::ostream* out) {
  *out << c.name;
}

class LastPaint : public ScreenPainterTest, public ::testing::WithParamInterface<LastPaintCase> {};

TEST_P(LastPaint, EndsWithTheCursorForThePrompt) {
  const LastPaintCase& c = GetParam();
  ScreenPainter painter(plainSequences());
  screen.setPrintPosition(24, 0);
  screen.printText("bottom");
  painter.paint(screen, c.terminalRows, 80);
  screen.setPromptCursor(c.cursor);
  std::string out = painter.paintLast(screen, c.terminalRows, 80);
  // Guards the subtraction below, which is unsigned and would wrap if the output were shorter than
  // the tail.
  ASSERT_GE(out.size(), c.tail.size());
  EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail);
  // A line end may appear only as the very last byte, so its first position must be size - 1, or
  // npos when none is needed.
  EXPECT_EQ(out.find('\n'), c.scrolled ? out.size() - 1 : std::string::npos);
  // A line end on the bottom row scrolls the terminal, so the remembered rows no longer match and
  // the next paint has to start with a clear.
  EXPECT_EQ(painter.paint(screen, c.terminalRows, 80).starts_with("<clear>"), c.scrolled);
}

// On 25 rows a prompt at row 25 has no row yet, so the cursor goes to row 24 and a line end makes
// one. On 30 rows, row 25 already exists and a plain move reaches it.
INSTANTIATE_TEST_SUITE_P(
    Terminals, LastPaint,
    ::testing::Values(LastPaintCase{"InsideTheGrid", 25, {14, 0}, "{14,0}", false},
                      LastPaintCase{"UnderTheGridOn25Rows", 25, {25, 0}, "{24,0}\n", true},
                      LastPaintCase{"UnderTheShownRowsOn24Rows", 24, {24, 0}, "{23,0}\n", true},
                      LastPaintCase{"UnderTheGridOnATallTerminal", 30, {25, 0}, "{25,0}", false}),
    [](const auto& info) { return info.param.name; });
}  // namespace
