/*
 * Keeps a byte store addressed by offset, held either in a memory buffer or in a named temporary
 * file. holdInMemory and createFile each drop what was held before, and an open fd_ is what sends
 * writeAt and readAt to the file instead of the buffer. Results are 0 or an errno value.
 */
#include "workfile/run_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/output_names.h"
#include "core/temp_file.h"

int writeAllAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int readAllAt(int fd, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // The file ended before the span was full. pread sets no errno for that, so EIO is chosen
    // here.
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

void RunStore::holdInMemory(std::size_t size) {
  remove();
  memory_.resize(size);
}

int RunStore::createFile() {
  remove();
  FileResult<TempFile> made =
      createTempFile(kRunsFileName, TempAccess::kReadWrite, TempForm::kNamed);
  if (!made) {
    // No file exists now; the name is kept for whoever reports the failure.
    name_ = tempNameFor(kRunsFileName, 0);
    return made.error();
  }
  fd_ = made->fd;
  name_ = made->tempName;
  return 0;
}

void RunStore::remove() {
  // The swap frees the buffer's capacity, which clear() would keep.
  std::vector<std::uint8_t>().swap(memory_);
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  removeTempFile(name_);
}

int RunStore::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (fd_ >= 0) return writeAllAt(fd_, offset, bytes);
  // The buffer does not grow: holdInMemory must have made it large enough.
  if (offset + bytes.size() > memory_.size()) return EIO;
  if (!bytes.empty()) std::memcpy(memory_.data() + offset, bytes.data(), bytes.size());
  return 0;
}

int RunStore::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
  if (fd_ >= 0) return readAllAt(fd_, offset, bytes);
  if (offset + bytes.size() > memory_.size()) return EIO;
  if (!bytes.empty()) std::memcpy(bytes.data(), memory_.data() + offset, bytes.size());
  return 0;
}
