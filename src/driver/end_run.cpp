#include "driver/end_run.h"

#include "console/prompt_cursor.h"
#include "core/file_slots.h"
#include "core/temp_files.h"

int endRun(RunContext& ctx, RunOutcome outcome) {
  // The files this run replaced are freed beside the rest of the ending, and
  // before the program ends: nothing of the run outlives it.
  ctx.state.earlierFiles.freeHeld();
  closeRead(ctx.state.inputFile);
  // Nothing half-written goes into place: a file the run was still writing,
  // and any other not yet put in place, is removed.
  discardFile(ctx.state.outputFile);
  ctx.state.earlierFiles.finish();
  removeTempFiles();
  if (ctx.state.shellFailure) {
    if (ctx.screen.printPosition() % TextScreen::kColumns != 0) ctx.screen.newLine();
    ctx.screen.printLine(failureLine(*ctx.state.shellFailure));
  }
  // The shell prints its prompt where the cursor stands: under every line the
  // run printed, whichever way the run ended.
  ctx.screen.setPromptCursor(promptCursor(ctx.screen.grid()));
  ctx.screen.release();
  return exitStatus(outcome);
}

void removeUnplacedFiles() noexcept {
  removeTempFiles();
}
