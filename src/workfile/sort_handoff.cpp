/*
 * Prints the sort column and a sort command built around it, then runs the user's shell with the
 * column in its environment. A shell that fails to start is noted in the run's state, as nothing
 * is returned.
 */
#include "workfile/sort_handoff.h"

#include <algorithm>
#include <span>

#include "core/screen_rows.h"

std::string sortColumnEntry(std::int16_t sortColumn) {
  // A column of 0 or below becomes 1, while 28 stays 28.
  return std::string(sort_handoff::kSortColumnVariable) + "=" +
         std::to_string(std::max<int>(1, sortColumn));
}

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
  std::string entry = sortColumnEntry(ctx.state.sortColumn);
  ShellRun run = screen.runShell(std::span(&entry, 1));
  if (run.error != 0)
    ctx.state.shellFailure = FileError{FileAction::kStartShell, run.program, run.error};
}
