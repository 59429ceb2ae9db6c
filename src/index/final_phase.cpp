/*
 * Draws the final screen, then opens, checks, plans and writes in that order; a step that returns
 * an outcome ends the run before the next one starts.
 */
#include "index/final_phase.h"

#include "index/pages.h"
#include "index/sorted_lines.h"
#include "index/sorted_reader.h"

namespace {
void showFinalScreen(RunContext& ctx) {
  using namespace final_screen;
  TextScreen& screen = ctx.screen;
  screen.clearScreen();
  screen.setPrintPosition(0, 0);
  screen.printLine(kTitle);
  for (std::string_view line : kNotice) screen.printLine(line);
  for (std::string_view line : {kAppendedFiles, {}, kCreating, {}, kPleaseWait, {}}) {
    screen.printLine(line);
  }
  screen.printLine(ctx.settings.letterPages() ? kLetterPages : kLargeFile);
}
}  // namespace

PhaseResult runFinalPhase(RunContext& ctx) {
  showFinalScreen(ctx);
  SortedLines lines(ctx.state.inputFile);
  if (auto end = openSortedFile(ctx, lines)) return end;
  if (auto end = checkSortedFile(ctx, lines)) return end;
  PagePlan plan;
  // dataEnd() is asked of the same reader that was opened and checked above, so planning has to
  // come after both.
  if (auto end = planPages(ctx, lines.dataEnd(), plan)) return end;
  return writePages(ctx, plan);
}
