// Any lines through the work file's sort, from any column, on one to four
// threads and in budgets from one that spills every few lines to the whole
// one: the bytes must be those of a plain stable sort on the keys, and no
// temporary file may be left.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sort/external_sort.h"
#include "support/file_helpers.h"
#include "support/scratch_dir.h"

namespace {
const ScratchDir kScratch("quorvel-fuzz");

constexpr std::size_t kBudgets[] = {4 << 10, 16 << 10, 256 << 10, kSortMemory};

// The lines with their LF (one added to a last line without), in the order of
// std::stable_sort on the bytes from `skip` on.
std::string plainSort(std::string_view bytes, std::size_t skip) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t lf = bytes.find('\n', start);
    std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  auto key = [skip](std::string_view line) {
    return skip < line.size() ? line.substr(skip) : std::string_view{};
  };
  std::stable_sort(lines.begin(), lines.end(), [&](std::string_view a, std::string_view b) {
    return key(a).compare(key(b)) < 0;  // char_traits<char> compares as unsigned bytes
  });
  std::string sorted;
  for (std::string_view line : lines) sorted.append(line).append("\n");
  return sorted;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One byte for the sort column less one (0 to 63), one for the threads and
  // the budget, then the lines.
  if (size < 2) return 0;
  const std::size_t skip = data[0] % 64;
  const unsigned threads = 1 + data[1] % 4;
  const std::size_t memory = kBudgets[(data[1] / 4) % std::size(kBudgets)];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  writeFile("in", bytes);
  int input = ::open("in", O_RDONLY | O_CLOEXEC);
  int output = ::open("out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (input < 0 || output < 0) std::abort();
  FileStatus sorted =
      sortLines({input, "in"}, bytes.size(), skip, {output, "out"}, {memory, threads});
  ::close(input);
  ::close(output);
  if (!sorted) std::abort();
  if (readFile("out") != plainSort(bytes, skip)) std::abort();
  std::filesystem::remove("in");
  std::filesystem::remove("out");
  if (!std::filesystem::is_empty(".")) std::abort();  // a temporary file left
  return 0;
}
