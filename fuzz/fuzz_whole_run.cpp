// Any data file and any settings through a whole run, the user's sort made
// by the stand-in shell: sorted on the run's sort column as the notice says,
// the work file copied unsorted, or no sorted file at all. Nothing may crash
// or hang.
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

enum class Sort : std::uint8_t { kSorted, kUnsorted, kNone };
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One byte says how the shell sorts, the next 12 are the settings file, the
  // rest the data file.
  if (size < 1) return 0;
  const auto sort = static_cast<Sort>(data[0] % 3);
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t cfg = bytes.size() < 12 ? bytes.size() : 12;
  writeFile("quorvel.cfg", bytes.substr(0, cfg));
  writeFile("quorvel.htl", bytes.substr(cfg));
  std::error_code ignored;
  std::filesystem::remove("wrk.wrk", ignored);

  const RunState* state = nullptr;
  SilentRun run([&] {
    if (sort == Sort::kSorted) {
      sortWorkFile(state->sortColumn);
    } else if (sort == Sort::kUnsorted) {
      std::filesystem::copy_file("quorvel.wrk", "wrk.wrk",
                                 std::filesystem::copy_options::overwrite_existing, ignored);
    }
  });
  state = &run.ctx.state;
  endRun(run.ctx, runQuorvel(run.ctx));
  return 0;
}
