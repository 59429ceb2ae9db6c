#include "workfile/work_file.h"

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/file_stamp.h"
#include "core/letters.h"
#include "core/screen_rows.h"
#include "workfile/data_format.h"

PhaseResult startSecondPass(RunContext& ctx) {
  RunState& state = ctx.state;
  state.keyColumn = keyColumnOf(state.sortColumn);
  // Pass 2 finds it again, and must find the same.
  state.sortColumn = 0;
  // Exactly this name, never a case variant: the user's sort command names it.
  if (FileStatus created = createExactFile(state.outputFile, kWorkFileName); !created) {
    return reportFileFailure(ctx, created.failure());
  }
  // It changes places with the earlier work file, which starts no write-out:
  // the sort reads it from memory.
  state.outputFile.writeOutAsWritten = false;
  return std::nullopt;
}

PhaseResult finishWorkFile(RunContext& ctx) {
  RunState& state = ctx.state;
  ctx.screen.setCursor(kMessageRow, 0);
  // When the file was complete, taken from it while it is still open: a sorted
  // copy older than that cannot be its own. (A failed write shows below.)
  FileTime completed;
  if (flushWrites(state.outputFile)) {
    FileResult<FileTime> changed = lastChanged(state.outputFile);
    if (!changed) {
      discardFile(state.outputFile);
      return reportFileFailure(ctx, changed.failure());
    }
    completed = *changed;
  }
  // The earlier work file, as large as this one, is freed while the user sorts.
  if (FileStatus placed = closeIntoPlace(state, state.outputFile, EarlierFile::kFreedLater);
      !placed) {
    return reportFileFailure(ctx, placed.failure());
  }
  state.workFileCompleted = completed;
  ctx.screen.printLine(kWorkFileCreated);
  return std::nullopt;
}

void discardWorkFile(RunContext& ctx) {
  discardFile(ctx.state.outputFile);
}
