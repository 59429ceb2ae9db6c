#include "driver/end_run.h"

#include "core/file_failure.h"
#include "core/file_slots.h"

int endRun(RunContext& ctx, RunOutcome outcome) {
  // Lines already written stay on disk, as they would with unbuffered writes.
  closeFile(ctx.state, ctx.state.inputFile);
  closeFile(ctx.state, ctx.state.outputFile);
  if (!ctx.state.shellFailure.empty()) {
    if (ctx.screen.printPosition() % TextScreen::kColumns != 0) ctx.screen.newLine();
    ctx.screen.printLine(ctx.state.shellFailure);
  }
  // The shell moved the cursor to where we cannot know: put the prompt that
  // follows under the last line printed.
  if (ctx.state.shellRan) cursorUnderLastLine(ctx.screen);
  ctx.screen.release();
  return exitStatus(outcome);
}
