/*
 * Ends a run over a file error: the error number becomes readable text on the screen, and the
 * phase gets an ending to return.
 */
#include "driver/file_failure.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/text_screen.h"

RunEnd reportFileFailure(RunContext& ctx, std::string_view action, std::string_view name,
                         int error) {
  TextScreen& screen = ctx.screen;
  screen.beep();
  if (screen.printPosition() % TextScreen::kColumns != 0) screen.newLine();
  std::string line = "Could not ";
  line.append(action).append(" ").append(name).append(": ").append(std::strerror(error));
  screen.printLine(line);
  // Capped at the last cell, so a position past the grid's end still gives the bottom row.
  int position = std::min(screen.printPosition(), TextScreen::kCells - 1);
  screen.setCursor(position / TextScreen::kColumns, 0);
  return RunEnd::kFileFailure;
}
