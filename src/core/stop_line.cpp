/*
 * A stop message is first announced to the screen, then the placement decides bell and cursor,
 * then the lines are printed.
 */
#include "core/stop_line.h"

#include "core/screen_rows.h"

void printStopMessage(TextScreen& screen, StopPlacement placement,
                      std::initializer_list<std::string_view> lines) {
  screen.beginStopMessage();
  if (placement != StopPlacement::kInPlace) screen.beep();
  if (placement == StopPlacement::kMessageRow) screen.setCursor(kMessageRow, 0);
  // A print position that is a multiple of kColumns is already a line start, so no empty line is
  // added.
  if (placement == StopPlacement::kOwnLine && screen.printPosition() % TextScreen::kColumns != 0) {
    screen.newLine();
  }
  for (std::string_view line : lines) screen.printLine(line);
  if (placement == StopPlacement::kOwnLine) screen.setCursor(screen.grid().printRow(), 0);
}

void printStopLine(TextScreen& screen, std::string_view line) {
  printStopMessage(screen, StopPlacement::kOwnLine, {line});
}
