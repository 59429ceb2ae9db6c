/*
 * Clears the screen and prints the title, notice and progress lines from row 0, the last line
 * chosen by whether letter pages are set.
 */
#include "index/final_screen.h"

void showFinalScreen(RunContext& ctx) {
  using namespace final_screen;
  TextScreen& screen = ctx.screen;
  screen.clearScreen();
  screen.setPrintPosition(0, 0);
  screen.printLine(kTitle);
  for (std::string_view line : kNotice) screen.printLine(line);
  screen.printLine(kAppendedFiles);
  screen.printLine("");
  screen.printLine(kCreating);
  screen.printLine("");
  screen.printLine(kPleaseWait);
  screen.printLine("");
  screen.printLine(ctx.settings.letterPages() ? kLetterPages : kLargeFile);
}
