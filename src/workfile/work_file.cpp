#include "workfile/work_file.h"

#include <array>

#include "core/file_failure.h"
#include "core/file_slots.h"
#include "core/file_stamp.h"
#include "core/letters.h"
#include "core/screen_rows.h"
#include "workfile/data_format.h"

namespace {
// Enough alignment spaces for the widest gap: key column 949, text start 2.
constexpr auto kSpaces = [] {
  std::array<std::uint8_t, kLongestDataLine> spaces{};
  spaces.fill(' ');
  return spaces;
}();
}  // namespace

PhaseResult startSecondPass(RunContext& ctx) {
  RunState& state = ctx.state;
  state.secondPass = true;
  state.keyColumn = static_cast<std::int16_t>(state.sortColumn - 1);
  state.bytesRead = 0;
  state.fileSize = 0;
  state.sortColumn = 0;
  // Exactly this name, never a case variant: the user's sort command names it.
  if (!createExactFile(state, state.outputFile, kWorkFileName)) {
    return reportFileFailure(ctx, FileAction::kCreate, kWorkFileName, state.lastError);
  }
  return std::nullopt;
}

bool writeWorkLine(RunContext& ctx, std::span<std::uint8_t> line, std::size_t textStart) {
  RunState& state = ctx.state;
  writeBytes(state, state.outputFile, line.first(textStart));
  if (static_cast<std::int64_t>(textStart) < state.keyColumn) {
    std::size_t gap = static_cast<std::size_t>(state.keyColumn) - textStart;
    writeBytes(state, state.outputFile, std::span(kSpaces).first(std::min(gap, kSpaces.size())));
  }
  line[textStart] = upperAscii(line[textStart]);
  writeBytes(state, state.outputFile, line.subspan(textStart));
  ++state.workLinesWritten;
  return state.outputFile.writeError == 0;
}

PhaseResult finishWorkFile(RunContext& ctx) {
  RunState& state = ctx.state;
  ctx.screen.setCursor(kMessageRow, 0);
  if (!closeIntoPlace(state, state.outputFile)) {
    return reportFileFailure(ctx, FileAction::kWrite, state.outputFile.name,
                             state.outputFile.writeError);
  }
  if (auto written = stampOfName(state.outputFile.name)) {
    state.workFileCompleted = written->modified;
  }
  ctx.screen.printLine(kWorkFileCreated);
  return std::nullopt;
}

void discardWorkFile(RunContext& ctx) {
  discardFile(ctx.state, ctx.state.outputFile);
}
