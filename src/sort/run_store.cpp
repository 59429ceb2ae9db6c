#include "sort/run_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/descriptor_io.h"
#include "core/temp_files.h"

namespace {
// A leftover of an earlier run with the same process id can hold a name.
constexpr unsigned kNameAttempts = 100;

std::string runsName(unsigned attempt) {
  return std::string(".") + kRunsFileStem + "." + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + ".tmp";
}
}  // namespace

void RunStore::holdInMemory(std::size_t size) {
  remove();
  memory_.resize(size);
}

int RunStore::createFile() {
  remove();
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = runsName(attempt);
    // Recorded before it exists, so that an ending at any moment finds it.
    if (!recordTempFile(candidate.c_str())) {
      name_ = std::move(candidate);
      return EMFILE;
    }
    int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fd_ = fd;
      name_ = std::move(candidate);
      return 0;
    }
    int error = errno;
    forgetTempFile(candidate.c_str());
    if (error != EEXIST) {
      name_ = std::move(candidate);
      return error;
    }
  }
  return EEXIST;
}

void RunStore::remove() {
  std::vector<std::uint8_t>().swap(memory_);
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(name_.c_str());
  forgetTempFile(name_.c_str());
}

int RunStore::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (fd_ >= 0) return writeAll(fd_, offset, bytes);
  if (offset + bytes.size() > memory_.size()) return EIO;
  if (!bytes.empty()) std::memcpy(memory_.data() + offset, bytes.data(), bytes.size());
  return 0;
}

int RunStore::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
  if (fd_ >= 0) return readAll(fd_, offset, bytes);
  if (offset + bytes.size() > memory_.size()) return EIO;
  if (!bytes.empty()) std::memcpy(bytes.data(), memory_.data() + offset, bytes.size());
  return 0;
}
