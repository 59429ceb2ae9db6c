// Any data file and any settings through a whole run, the sort left out:
// the work file is used unsorted as wrk.wrk. Nothing may crash or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/console_device.h"
#include "console/text_screen.h"
#include "driver/file_slots.h"
#include "driver/run_sequence.h"
#include "scratch_dir.h"
#include "support/silent_console.h"

namespace {
const bool kInScratch = enterScratchDir();
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes are the settings file, the rest the data file.
  std::size_t cfg = size < 12 ? size : 12;
  std::FILE* f = std::fopen("quorvel.cfg", "wb");
  std::fwrite(data, 1, cfg, f);
  std::fclose(f);
  f = std::fopen("quorvel.htl", "wb");
  std::fwrite(data + cfg, 1, size - cfg, f);
  std::fclose(f);
  SilentConsole console([] {
    std::filesystem::copy_file("quorvel.wrk", "wrk.wrk",
                               std::filesystem::copy_options::overwrite_existing);
  });
  TextScreen screen(console);
  RunContext ctx{Settings{}, RunState{}, screen, console};
  runQuorvel(ctx);
  // What endRun would close when a run stops early.
  closeFile(ctx.state, ctx.state.inputFile);
  closeFile(ctx.state, ctx.state.outputFile);
  return 0;
}
