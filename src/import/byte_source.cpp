/*
 * Feeds the import from a descriptor or from memory through one read and rewind interface.
 */
#include "import/byte_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

DescriptorSource::DescriptorSource(int fd) : fd_(fd) {
  struct stat info {};
  // When fstat fails the input counts as not rewindable.
  regularFile_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

ssize_t DescriptorSource::read(std::span<char> bytes) {
  for (;;) {
    ssize_t n = ::read(fd_, bytes.data(), bytes.size());
    // A signal can interrupt a read before any byte arrives; that is retried, not reported.
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool DescriptorSource::rewind() {
  return regularFile_ && ::lseek(fd_, 0, SEEK_SET) == 0;
}

ssize_t MemorySource::read(std::span<char> bytes) {
  // at_ never passes the size, so this cannot wrap; at the end n is 0.
  std::size_t n = std::min(bytes.size(), bytes_.size() - at_);
  std::memcpy(bytes.data(), bytes_.data() + at_, n);
  at_ += n;
  return static_cast<ssize_t>(n);
}
