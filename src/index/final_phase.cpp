#include "index/final_phase.h"

#include "index/final_screen.h"
#include "index/page_writer.h"
#include "index/pages_on_threads.h"
#include "index/sorted_check.h"
#include "index/sorted_lines.h"
#include "index/sorted_ranges.h"
#include "index/sorted_reader.h"

PhaseResult runFinalPhase(RunContext& ctx) {
  showFinalScreen(ctx);
  SortedLines lines(ctx.state);
  if (auto end = openSortedFile(ctx, lines)) return end;
  if (auto end = checkSortedFile(ctx, lines)) return end;
  // On threads when the file is worth it; whatever fails there, the one-thread
  // survey and writer do again and report.
  if (std::optional<PagePlan> plan = surveyOnThreads(ctx, lines.dataEnd())) {
    if (std::optional<PhaseResult> end = writePagesOnThreads(ctx, *plan)) return *end;
    ctx.state.letterTally = {};
  }
  if (auto end = surveySortedFile(ctx, lines)) return end;
  return writePages(ctx, lines);
}
