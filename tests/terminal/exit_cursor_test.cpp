/*
 * Checks the bytes that leave the cursor below the screen's text when a run ends. Two tests
 * compare the computed strings for small grids; the fixture then follows a note through its life:
 * noted with a descriptor, written by putCursorUnderScreen, dropped by forgetScreen. Notes outlast
 * the call that makes them, so the fixture drops them after each test.
 */
#include "terminal/exit_cursor.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "console/text_grid.h"

namespace {
std::string moveTo(int row, int column) {
  std::string bytes(1, '(');
  bytes.append(std::to_string(row)).append(1, ',').append(std::to_string(column));
  return bytes.append(1, ')');
}

// A grid with text on rows first..last and its cursor at row, column.
TextGrid gridWith(int first, int last, CursorPosition cursor) {
  TextGrid grid;
  for (int row = first; row <= last; ++row) {
    grid.setPrintPosition(row, 0);
    grid.printText("text");
  }
  grid.setCursor(cursor.row, cursor.column);
  return grid;
}

TEST(ExitCursor, GoesUnderEveryLineOnTheScreen) {
  // Text down to row 9 with the cursor on row 8 gives row 10. Text on the last row leaves no row
  // beneath, so the move stops there and an LF scrolls.
  struct {
    const char* what;
    TextGrid grid;
    int rows;
    const char* bytes;
  } const cases[] = {
      {"the cursor among the lines", gridWith(0, 9, {8, 14}), 25, "(10,0)"},
      {"the cursor under the lines", gridWith(0, 9, {12, 5}), 25, "(12,5)"},
      {"a blank screen", TextGrid{}, 25, "(0,0)"},
      {"text on the bottom row", gridWith(20, 24, {3, 3}), 25, "(24,0)\n"},
      {"text on a 24-row terminal's bottom row", gridWith(0, 23, {3, 3}), 24, "(23,0)\n"},
      {"a taller terminal", gridWith(0, 24, {3, 3}), 40, "(25,0)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exitCursorBytes(c.grid, c.rows, moveTo), c.bytes) << c.what;
  }
}

TEST(ExitCursor, UnderTheShellGoesAsFarDownAsTheScreenWasBelowItsStart) {
  // Text ends on row 15 and the cursor is on 14: 15 - 14 + 1 = 2 LFs. Text ending above the cursor
  // needs one.
  EXPECT_EQ(shellExitCursorBytes(gridWith(0, 15, {14, 0})), "\r\n\n");
  EXPECT_EQ(shellExitCursorBytes(gridWith(0, 12, {14, 0})), "\r\n");
}

class ExitCursorWrite : public ::testing::Test {
 protected:
  // Non-blocking, so that reading an empty pipe fails at once and written() gives "" instead of
  // hanging.
  void SetUp() override { ASSERT_EQ(::pipe2(ends_, O_NONBLOCK), 0); }
  void TearDown() override {
    forgetScreen();
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  std::string written() {
    putCursorUnderScreen();
    char bytes[256];
    ssize_t n = ::read(ends_[0], bytes, sizeof bytes);
    return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : "";
  }
  int ends_[2] = {-1, -1};
};

TEST_F(ExitCursorWrite, WritesTheLastNoteOnly) {
  EXPECT_EQ(written(), "");
  noteScreenShown(ends_[1], gridWith(0, 3, {0, 0}), 25, moveTo);
  noteScreenShown(ends_[1], gridWith(0, 6, {0, 0}), 25, moveTo);
  EXPECT_EQ(written(), "(7,0)");
  noteScreenShown(ends_[1], gridWith(0, 9, {0, 0}), 25, moveTo);
  EXPECT_EQ(written(), "(10,0)");
  noteShellScreen(ends_[1], gridWith(0, 15, {14, 0}));
  EXPECT_EQ(written(), "\r\n\n");
  forgetScreen();
  EXPECT_EQ(written(), "");
}
}  // namespace
