#include "console/text_screen.h"

void TextScreen::printLine(std::string_view text) {
  grid_.printText(text);
  newLine();
}

void TextScreen::newLine() {
  grid_.newLine();
  device_.present(grid_);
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
