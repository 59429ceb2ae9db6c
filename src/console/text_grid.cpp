/*
 * Keeps the print position between 0 and kCells and scrolls lazily: filling the last cell leaves
 * the position one past the end, and the next character or line end moves the rows up. The
 * hardware cursor is separate, so printing and scrolling leave it where it was.
 */
#include "console/text_grid.h"

#include <cstring>

void TextGrid::setPrintPosition(int row, int column) {
  // No bound is tested by callers; keep the value where putChar and newLine
  // handle it (at most one past the screen, which scrolls on the next write).
  printPosition_ = std::clamp(row * kColumns + column, 0, kCells);
}

void TextGrid::scrollUp() {
  std::memmove(cells_.data(), cells_.data() + kColumns, kCells - kColumns);
  std::fill(cells_.end() - kColumns, cells_.end(), kBlank);
}

void TextGrid::putChar(std::uint8_t character) {
  if (printPosition_ >= kCells) {
    scrollUp();
    printPosition_ = (kRows - 1) * kColumns;
  }
  cells_[static_cast<std::size_t>(printPosition_)] = character;
  ++printPosition_;
}

void TextGrid::printText(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void TextGrid::printNumber(std::uint16_t value) {
  unsigned remainder = value;
  bool written = false;
  for (unsigned divisor : {10000U, 1000U, 100U, 10U}) {
    unsigned digit = remainder / divisor;
    remainder %= divisor;
    // Leading zeros are skipped but inner ones kept: 305 prints 3, then 0 because written is set,
    // then 5 below. Zero prints one digit.
    if (digit != 0 || written) {
      putChar(static_cast<std::uint8_t>('0' + digit));
      written = true;
    }
  }
  putChar(static_cast<std::uint8_t>('0' + remainder));
}

void TextGrid::newLine() {
  // From position 79 this gives row 1, from 80 row 2.
  int row = (printPosition_ + kColumns) / kColumns;
  if (row >= kRows) {
    scrollUp();
    row = kRows - 1;
  }
  printPosition_ = row * kColumns;
}

void TextGrid::setCursor(int row, int column) {
  cursor_ = {std::clamp(row, 0, kRows - 1), std::clamp(column, 0, kColumns - 1)};
}

void TextGrid::setPromptCursor(CursorPosition position) {
  cursor_ = {std::clamp(position.row, 0, kRows), std::clamp(position.column, 0, kColumns - 1)};
}
