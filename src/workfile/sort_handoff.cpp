#include "workfile/sort_handoff.h"

#include "console/text_screen.h"

void runSortHandOff(RunContext& ctx) {
  TextScreen& screen = ctx.screen;
  auto column = static_cast<std::uint16_t>(ctx.state.sortColumn);
  screen.printText("SORT Character position = ");
  screen.printNumber(column);
  screen.newLine();
  screen.printLine("Now Use your SORT routine with output file named WRK.WRK.");
  screen.printText("WINDOWS/DOS SORT is: SORT /+");
  screen.printNumber(column);
  screen.printLine(" QUORVEL.WRK > WRK.WRK");
  screen.printLine("When finished...type EXIT and press ENTER to continue.");
  screen.setCursor(14, 0);
  ctx.state.lastError = ctx.shell.run(screen);
  ctx.state.shellRan = true;
}
