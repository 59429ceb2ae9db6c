#include "workfile/sort_handoff.h"

#include "core/screen_rows.h"

void runSortHandOff(RunContext& ctx) {
  using namespace sort_handoff;
  TextScreen& screen = ctx.screen;
  auto column = static_cast<std::uint16_t>(ctx.state.sortColumn);
  screen.printText(kSortColumn);
  screen.printNumber(column);
  screen.newLine();
  screen.printLine(kUseYourSort);
  screen.printText(kDosSortOpen);
  screen.printNumber(column);
  screen.printLine(kDosSortClose);
  screen.printLine(kTypeExit);
  screen.setCursor(kShellRow, 0);
  ctx.state.lastError = screen.runShell();
  ctx.state.shellRan = true;
}
