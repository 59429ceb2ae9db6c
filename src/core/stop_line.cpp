#include "core/stop_line.h"

void printStopLine(TextScreen& screen, std::string_view line) {
  screen.beep();
  if (screen.printPosition() % TextScreen::kColumns != 0) screen.newLine();
  screen.printLine(line);
  screen.setCursor(screen.grid().printRow(), 0);
}
