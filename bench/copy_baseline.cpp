/*
 * Reads one file to its end as often as asked, then writes files of the given sizes from the same
 * 1 MiB block, stopping at the first failure.
 */
#include "copy_baseline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace {
// As large as the phases' own read blocks.
constexpr std::size_t kBlock = std::size_t{1} << 20;

bool readWhole(const std::string& name, std::span<std::uint8_t> block) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = 0;
  while ((n = ::read(fd, block.data(), block.size())) > 0) {
  }
  ::close(fd);
  // read() returns 0 at the end of the file and -1 on an error.
  return n == 0;
}

bool writeFile(const OutputFile& file, std::span<const std::uint8_t> block) {
  int fd = ::open(file.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::uint64_t left = file.bytes;
  bool ok = true;
  while (ok && left > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    ssize_t n = ::write(fd, block.data(), want);
    // A short write only lowers what is left; a result of 0 counts as failure, or the loop could
    // spin forever.
    ok = n > 0;
    if (ok) left -= static_cast<std::uint64_t>(n);
  }
  // close() stands first so that the descriptor is released even after a failed write.
  return ::close(fd) == 0 && ok;
}
}  // namespace

CopyBaseline::CopyBaseline() : block_(kBlock, 'x') {}

bool CopyBaseline::run(const std::string& input, int times,
                       const std::vector<OutputFile>& outputs) {
  for (int i = 0; i < times; ++i) {
    if (!readWhole(input, block_)) return false;
  }
  for (const OutputFile& file : outputs) {
    if (!writeFile(file, block_)) return false;
  }
  return true;
}
