/*
 * Keeps bytes at given offsets in memory or in a temporary file. While fd_ is open, writeAt and
 * readAt go to the file, else to the memory. holdInMemory and createFile both call remove first,
 * so a store holds one of the two at a time and switching drops the old contents.
 */
#include "sort/run_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/descriptor_io.h"
#include "core/output_names.h"
#include "core/temp_file.h"

void RunStore::holdInMemory(std::size_t size) {
  remove();
  memory_.resize(size);
}

int RunStore::createFile() {
  remove();
  FileResult<TempFile> made =
      createTempFile(kRunsFileName, TempAccess::kReadWrite, TempForm::kNamed);
  if (!made) {
    name_ = tempNameFor(kRunsFileName, 0);
    return made.error();
  }
  fd_ = made->fd;
  name_ = made->tempName;
  return 0;
}

void RunStore::remove() {
  // Swapping with an empty vector gives the memory back, where clear() would keep its capacity.
  std::vector<std::uint8_t>().swap(memory_);
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  removeTempFile(name_);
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
