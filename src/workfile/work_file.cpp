#include "workfile/work_file.h"

#include <array>

#include "console/text_screen.h"
#include "driver/file_failure.h"
#include "driver/file_slots.h"
#include "workfile/data_scan.h"

namespace {
// Enough alignment spaces for the widest gap: key column 949, text start 2.
constexpr auto kSpaces = [] {
  std::array<std::uint8_t, kLongestDataLine> spaces{};
  spaces.fill(' ');
  return spaces;
}();
}  // namespace

std::optional<RunEnd> startSecondPass(RunContext& ctx) {
  RunState& state = ctx.state;
  state.secondPass = true;
  state.keyColumn = static_cast<std::int16_t>(state.sortColumn - 1);
  state.bytesRead = 0;
  state.fileSize = 0;
  state.sortColumn = 0;
  if (!createFile(state, state.outputFile, kWorkFileName)) {
    return reportFileFailure(ctx, "create", kWorkFileName, state.lastError);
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
  std::uint8_t& key = line[textStart];
  if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 0x20);
  writeBytes(state, state.outputFile, line.subspan(textStart));
  return state.outputFile.writeError == 0;
}

std::optional<RunEnd> finishWorkFile(RunContext& ctx) {
  RunState& state = ctx.state;
  ctx.screen.setCursor(10, 0);
  closeFile(state, state.outputFile);
  if (state.outputFile.writeError != 0) {
    return reportFileFailure(ctx, "write", state.outputFile.name, state.outputFile.writeError);
  }
  ctx.screen.printLine(kWorkFileCreated);
  return std::nullopt;
}
