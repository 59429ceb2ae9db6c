#include "console/screen_painter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Cursor moves shown as {row,column} so that the bytes read plainly.
TerminalSequences plainSequences() {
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
  EXPECT_EQ(painter.paint(screen, 24, 80), "<clear>{23,0}");
}

TEST_F(ScreenPainterTest, BottomRightCellIsSkippedWhereItWouldScroll) {
  TerminalSequences s = plainSequences();
  s.skipLastCell = true;
  ScreenPainter painter(s);
  screen.setPrintPosition(24, 0);
  screen.printText(std::string(80, 'x'));
  std::string out = painter.paint(screen, 25, 80);
  EXPECT_NE(out.find("{24,0}" + std::string(79, 'x') + "{"), std::string::npos);
}

TEST_F(ScreenPainterTest, GlyphsOutsideAsciiAsUtf8OrQuestionMarks) {
  screen.putChar(0x01);
  screen.putChar(0x82);
  screen.putChar(0x00);
  screen.putChar('!');
  ScreenPainter utf8(plainSequences());
  EXPECT_EQ(utf8.paint(screen, 25, 80), "<clear>{0,0}\u263A\u00E9 !{0,0}");
  TerminalSequences ascii = plainSequences();
  ascii.utf8 = false;
  ScreenPainter plain(ascii);
  EXPECT_EQ(plain.paint(screen, 25, 80), "<clear>{0,0}?? !{0,0}");
}
}  // namespace
