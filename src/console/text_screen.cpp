#include "console/text_screen.h"

#include <algorithm>
#include <cstring>

TextScreen::TextScreen(ConsoleDevice& device) : device_(device) {
  cells_.fill(kBlank);
}

void TextScreen::setPrintPosition(int row, int column) {
  // No bound is tested by callers; keep the value where putChar and newLine
  // handle it (at most one past the screen, which scrolls on the next write).
  printPosition_ = std::clamp(row * kColumns + column, 0, kCells);
}

void TextScreen::scrollUp() {
  std::memmove(cells_.data(), cells_.data() + kColumns, kCells - kColumns);
  std::fill(cells_.end() - kColumns, cells_.end(), kBlank);
}

void TextScreen::putChar(std::uint8_t character) {
  if (printPosition_ >= kCells) {
    scrollUp();
    printPosition_ = (kRows - 1) * kColumns;
  }
  cells_[printPosition_] = character;
  ++printPosition_;
}

void TextScreen::printText(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void TextScreen::printLine(std::string_view text) {
  printText(text);
  newLine();
}

void TextScreen::printNumber(std::uint16_t value) {
  unsigned remainder = value;
  bool written = false;
  for (unsigned divisor : {10000U, 1000U, 100U, 10U}) {
    unsigned digit = remainder / divisor;
    remainder %= divisor;
    if (digit != 0 || written) {
      putChar(static_cast<std::uint8_t>('0' + digit));
      written = true;
    }
  }
  putChar(static_cast<std::uint8_t>('0' + remainder));
}

void TextScreen::newLine() {
  int row = (printPosition_ + kColumns) / kColumns;
  if (row >= kRows) {
    scrollUp();
    row = kRows - 1;
  }
  printPosition_ = row * kColumns;
  device_.present(*this);
}

void TextScreen::clearScreen() {
  cells_.fill(kBlank);
}

void TextScreen::setCursor(int row, int column) {
  cursor_ = {std::clamp(row, 0, kRows - 1), std::clamp(column, 0, kColumns - 1)};
}

KeyCode TextScreen::pollKey() {
  device_.present(*this);
  return device_.pollKey();
}

void TextScreen::beep() {
  device_.present(*this);
  device_.beep();
}

void TextScreen::waitForKey() {
  device_.present(*this);
  device_.waitForInput();
}

void TextScreen::flush() {
  device_.present(*this);
}
