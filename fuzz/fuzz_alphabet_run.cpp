// Any data file through a batch run in a language's alphabet: letter pages or
// the large file, the bar as-is or full, one to four threads. Nothing may
// crash or hang, and however the run ends no temporary file may be left.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "batch/batch_console.h"
#include "core/output_names.h"
#include "driver/batch_run.h"
#include "driver/end_run.h"
#include "support/file_helpers.h"
#include "support/scratch_dir.h"

namespace {
const ScratchDir kScratch("quorvel-fuzz");

// Alphabets of several scripts, and lists that add letters to the first.
constexpr const char* kLocales[] = {"de", "sv", "ja,en", "ru", "zh", "en,ru", "da", "fr"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One byte: the locales (bits 0-2), the large file (bit 3), the full bar
  // (bit 4), the threads less one (bits 5-6); the rest is the data file.
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(entry.path());
  }
  writeFile(kDataFileName, bytes);
  SettingsOverrides overrides;
  overrides.letterPages = (data[0] & 0x08) == 0;
  overrides.fullBar = (data[0] & 0x10) != 0;
  std::ostringstream err;
  BatchConsole console(err, BatchConsole::Lines::kEvery);
  TextScreen screen(console);
  RunContext ctx{Settings{}, RunState{}, screen, PageHead{"UTF-8"}, kLocales[data[0] & 0x07]};
  ctx.state.parallelism = {1U + ((data[0] >> 5) & 0x03), 1};
  endRun(ctx, runQuorvel(ctx, batchSteps(overrides)));
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().ends_with(".tmp")) std::abort();
  }
  return 0;
}
