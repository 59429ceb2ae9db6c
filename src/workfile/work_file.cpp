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
  // The earlier work file, as large as this one, is freed while the user sorts.
  if (FileStatus placed = closeIntoPlace(state, state.outputFile, EarlierFile::kFreedLater);
      !placed) {
    return reportFileFailure(ctx, placed.failure());
  }
  if (auto written = stampOfName(state.outputFile.name)) {
    state.workFileCompleted = written->modified;
  }
  ctx.screen.printLine(kWorkFileCreated);
  return std::nullopt;
}

void discardWorkFile(RunContext& ctx) {
  discardFile(ctx.state.outputFile);
}
