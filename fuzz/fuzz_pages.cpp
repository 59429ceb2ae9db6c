// Any sorted file, key column and settings through the final phase: a foreign
// wrk.wrk with short, long or odd lines never crashes it, and one that passes
// the sorted-file checks loses no line.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/file_slots.h"
#include "index/final_phase.h"
#include "options/settings_file.h"
#include "support/file_helpers.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"

namespace {
const ScratchDir kScratch("quorvel-fuzz");

std::size_t countLines(const std::uint8_t* data, std::size_t size) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  return lines;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes of key column, ten of settings, then the sorted file.
  if (size < 12) return 0;
  std::int16_t keyColumn = static_cast<std::int16_t>(data[0] | (data[1] << 8)) % 1000;
  Settings settings = decodeSettings(std::span(data + 2, 10));
  writeFile("wrk.wrk", std::string_view(reinterpret_cast<const char*>(data) + 12, size - 12));

  SilentRun run;
  run.ctx.settings = settings;
  run.ctx.state.keyColumn = keyColumn;
  PhaseResult end = runFinalPhase(run.ctx);
  closeRead(run.ctx.state.inputFile);
  discardFile(run.ctx.state.outputFile);
  if (end == RunOutcome::kSortedFileRejected) return 0;
  if (end) std::abort();
  // Every complete line reaches the output: its LF, or with compress 2 none.
  if (!settings.letterPages() && !settings.dropsLineEnds()) {
    std::string out = readFile("quorvel.htm");
    if (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) !=
        countLines(data + 12, size - 12)) {
      std::abort();
    }
  }
  return 0;
}
