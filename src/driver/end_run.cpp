#include "driver/end_run.h"

#include <algorithm>
#include <cstdlib>

#include "console/text_screen.h"
#include "driver/file_slots.h"

void endRun(RunContext& ctx, RunEnd end) {
  // Lines already written stay on disk, as they would with unbuffered writes.
  closeFile(ctx.state, ctx.state.inputFile);
  closeFile(ctx.state, ctx.state.outputFile);
  TextScreen& screen = ctx.screen;
  if (ctx.state.shellRan) {
    // The shell moved the cursor to where we cannot know: put the prompt that
    // follows under the last line printed.
    int position = std::min(screen.printPosition(), TextScreen::kCells - 1);
    screen.setCursor(position / TextScreen::kColumns, 0);
  }
  screen.device().release(screen);
  std::exit(exitStatus(end));
}
