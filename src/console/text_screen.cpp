/*
 * Pairs each grid change with what the device must hear of it: printed text is transcribed, while
 * moves, line ends and clears break the transcript's line. Printing alone does not show the grid;
 * line ends, polls, beeps and waits present it first, so the user sees current text before the
 * device acts.
 */
#include "console/text_screen.h"

#include <string>

void TextScreen::setPrintPosition(int row, int column) {
  grid_.setPrintPosition(row, column);
  device_.breakLine();
}

void TextScreen::putChar(std::uint8_t character) {
  grid_.putChar(character);
  const char text = static_cast<char>(character);
  device_.transcribe({&text, 1});
}

void TextScreen::printText(std::string_view text) {
  grid_.printText(text);
  device_.transcribe(text);
}

void TextScreen::printLine(std::string_view text) {
  printText(text);
  newLine();
}

void TextScreen::printNumber(std::uint16_t value) {
  grid_.printNumber(value);
  device_.transcribe(std::to_string(value));
}

void TextScreen::newLine() {
  grid_.newLine();
  device_.breakLine();
  device_.present(grid_);
}

void TextScreen::clearScreen() {
  grid_.clearScreen();
  device_.breakLine();
}

KeyCode TextScreen::pollKey() {
  device_.present(grid_);
  return device_.pollKey();
}

void TextScreen::beep() {
  device_.present(grid_);
  device_.beep();
}

void TextScreen::waitForInput() {
  device_.present(grid_);
  device_.waitForInput();
}
