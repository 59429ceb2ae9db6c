/*
 * Repeats system calls until a whole block is moved: readAll builds on readSome, which retries
 * interrupted reads, while writeAll retries by itself. Both count the bytes done and let onwards
 * place the next call.
 */
#include "core/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

namespace {
// Where the rest goes once `done` bytes are read or written.
std::optional<std::uint64_t> onwards(std::optional<std::uint64_t> offset, std::size_t done) {
  // Without an offset there is nothing to advance: the system has already moved the file position.
  if (!offset) return std::nullopt;
  return *offset + done;
}
}  // namespace

ssize_t readSome(int fd, std::optional<std::uint64_t> offset, std::span<std::uint8_t> bytes) {
  for (;;) {
    ssize_t n = offset ? ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(*offset))
                       : ::read(fd, bytes.data(), bytes.size());
    if (n >= 0 || errno != EINTR) return n;
  }
}

int readAll(int fd, std::optional<std::uint64_t> offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = readSome(fd, onwards(offset, done), bytes.subspan(done));
    if (n < 0) return errno;
    // At the end of the file done would stop growing, so the loop has to leave here.
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int writeAll(int fd, std::optional<std::uint64_t> offset, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint8_t* rest = bytes.data() + done;
    const std::size_t left = bytes.size() - done;
    std::optional<std::uint64_t> at = onwards(offset, done);
    ssize_t n = at ? ::pwrite(fd, rest, left, static_cast<off_t>(*at)) : ::write(fd, rest, left);
    if (n < 0) {
      // An interrupted call wrote nothing, so done stays and the same bytes go again.
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}
