// Any data file and any settings through a whole run, the sort left out:
// the work file is used unsorted as wrk.wrk. Nothing may crash or hang.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "driver/end_run.h"
#include "driver/run_sequence.h"
#include "support/file_helpers.h"
#include "support/run_harness.h"
#include "support/scratch_dir.h"

namespace {
const ScratchDir kScratch("quorvel-fuzz");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes are the settings file, the rest the data file.
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t cfg = size < 12 ? size : 12;
  writeFile("quorvel.cfg", bytes.substr(0, cfg));
  writeFile("quorvel.htl", bytes.substr(cfg));
  SilentRun run([] {
    std::error_code ignored;
    std::filesystem::copy_file("quorvel.wrk", "wrk.wrk",
                               std::filesystem::copy_options::overwrite_existing, ignored);
  });
  endRun(run.ctx, runQuorvel(run.ctx));
  return 0;
}
