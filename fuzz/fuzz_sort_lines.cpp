// Any lines through the work file's sort, from any column or by keys the
// caller gives, on one to four threads and in budgets from one that spills
// every few lines to the whole one: the bytes must be those of a plain stable
// sort on the keys, and no temporary file may be left.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sort/external_sort.h"
#include "support/file_helpers.h"
#include "support/scratch_dir.h"
#include "support/sort_reference.h"

namespace {
const ScratchDir kScratch("quorvel-fuzz");

constexpr std::size_t kBudgets[] = {4 << 10, 16 << 10, 256 << 10, kSortMemory};

// The lines in the order of std::stable_sort on the bytes from `skip` on,
// or with `most` on their xorKey.
std::string plainSort(std::string_view bytes, std::size_t skip, std::size_t most) {
  return stableSorted(bytes, [skip, most](std::string_view line) {
    if (most > 0) return xorKey(line, skip, most);
    return std::string(skip < line.size() ? line.substr(skip) : std::string_view{});
  });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One byte for the sort column less one (0 to 63), one for the threads,
  // the budget and the keys (none, or up to 1 to 7 bytes from the column),
  // then the lines.
  if (size < 2) return 0;
  const std::size_t skip = data[0] % 64;
  const unsigned threads = 1 + data[1] % 4;
  const std::size_t memory = kBudgets[(data[1] / 4) % std::size(kBudgets)];
  const std::size_t most = data[1] / 32;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  writeFile("in", bytes);
  int input = ::open("in", O_RDONLY | O_CLOEXEC);
  int output = ::open("out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (input < 0 || output < 0) std::abort();
  const LineKeysMaker keys = [skip, most] { return std::make_unique<XorKeys>(skip, most); };
  FileStatus sorted =
      most == 0
          ? sortLines({input, "in"}, bytes.size(), skip, {output, "out"}, {memory, threads})
          : sortLinesByKey({input, "in"}, bytes.size(), keys, {output, "out"}, {memory, threads});
  ::close(input);
  ::close(output);
  if (!sorted) std::abort();
  if (readFile("out") != plainSort(bytes, skip, most)) std::abort();
  std::filesystem::remove("in");
  std::filesystem::remove("out");
  if (!std::filesystem::is_empty(".")) std::abort();  // a temporary file left
  return 0;
}
