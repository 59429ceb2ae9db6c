#include "driver/run_sequence.h"

#include "index/page_writer.h"
#include "index/sorted_reader.h"
#include "options/option_screen.h"
#include "options/settings_file.h"
#include "workfile/data_scan.h"
#include "workfile/sort_handoff.h"
#include "workfile/work_file.h"

RunEnd runQuorvel(RunContext& ctx) {
  loadSettings(ctx);
  if (auto end = runOptionScreen(ctx)) return *end;
  if (auto end = scanDataFile(ctx)) return *end;
  if (auto end = startSecondPass(ctx)) return *end;
  if (auto end = scanDataFile(ctx)) return *end;
  if (auto end = finishWorkFile(ctx)) return *end;
  runSortHandOff(ctx);
  showFinalScreen(ctx);
  SortedLines lines(ctx.state);
  if (auto end = openSortedFile(ctx, lines)) return *end;
  if (auto end = countLetters(ctx, lines)) return *end;
  if (auto end = writePages(ctx, lines)) return *end;
  saveSettings(ctx);
  return RunEnd::kCompleted;
}
