#include "driver/end_run.h"

#include <utility>
#include <vector>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/temp_files.h"
#include "terminal/detached_close.h"

int endRun(RunContext& ctx, RunOutcome outcome) {
  closeFile(ctx.state, ctx.state.inputFile);
  // Nothing half-written goes into place: a file the run was still writing,
  // and any other not yet put in place, is removed.
  discardFile(ctx.state, ctx.state.outputFile);
  std::vector<int> replaced = ctx.state.earlierFiles.takeHeld();
  ctx.state.earlierFiles.finish();
  removeTempFiles();
  if (!ctx.state.shellFailure.empty()) {
    if (ctx.screen.printPosition() % TextScreen::kColumns != 0) ctx.screen.newLine();
    ctx.screen.printLine(ctx.state.shellFailure);
  }
  // The shell moved the cursor to where we cannot know: put the prompt that
  // follows under the last line printed.
  if (ctx.state.shellRan) cursorUnderLastLine(ctx.screen);
  ctx.screen.release();
  // The pages this run replaced are freed once it has ended.
  closeInDetachedProcess(std::move(replaced));
  return exitStatus(outcome);
}

void removeUnplacedFiles() noexcept {
  removeTempFiles();
}
