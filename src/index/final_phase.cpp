#include "index/final_phase.h"

#include "index/final_screen.h"
#include "index/page_plan.h"
#include "index/page_writer.h"
#include "index/sorted_check.h"
#include "index/sorted_lines.h"
#include "index/sorted_reader.h"

PhaseResult runFinalPhase(RunContext& ctx) {
  showFinalScreen(ctx);
  SortedLines lines(ctx.state);
  if (auto end = openSortedFile(ctx, lines)) return end;
  if (auto end = checkSortedFile(ctx, lines)) return end;
  PagePlan plan;
  if (auto end = planPages(ctx, lines.dataEnd(), plan)) return end;
  return writePages(ctx, plan);
}
