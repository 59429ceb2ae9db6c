#include "core/file_failure.h"

#include <cstring>
#include <string>

void cursorUnderLastLine(TextScreen& screen) {
  screen.setCursor(screen.grid().printRow(), 0);
}

RunOutcome reportFileFailure(RunContext& ctx, FileAction action, std::string_view name, int error) {
  TextScreen& screen = ctx.screen;
  screen.beep();
  if (screen.printPosition() % TextScreen::kColumns != 0) screen.newLine();
  std::string line(kCouldNotText);
  line.append(actionWord(action))
      .append(" ")
      .append(name)
      .append(": ")
      .append(std::strerror(error));
  screen.printLine(line);
  cursorUnderLastLine(screen);
  return RunOutcome::kFileFailure;
}
