#include "core/slot_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "core/descriptor_io.h"
#include "core/file_names.h"
#include "core/input_open.h"

namespace {
constexpr std::size_t kWriteBufferSize = std::size_t{64} * 1024;

// A file that is to replace an earlier one has its write-out started a step
// at a time as it is written (see startWriteOut), spread over the writing.
constexpr std::uint64_t kWriteOutStep = std::uint64_t{16} << 20;

// Starts the write-out of the steps that bytes [from, to) of the file completed.
void startWriteOutOfSteps(const FileSlot& slot, std::uint64_t from, std::uint64_t to) {
  if (!slot.writeOutAsWritten) return;
  std::uint64_t first = from / kWriteOutStep;
  std::uint64_t last = to / kWriteOutStep;
  if (last == first) return;
  ::sync_file_range(slot.fd, static_cast<off_t>(first * kWriteOutStep),
                    static_cast<off_t>((last - first) * kWriteOutStep), SYNC_FILE_RANGE_WRITE);
}

// Reads once, at offset or (nullopt) at the read position.
FileResult<std::size_t> readOnce(FileSlot& slot, std::optional<std::uint64_t> offset,
                                 std::span<std::uint8_t> bytes) {
  if (!slot.isOpen() || bytes.empty()) return std::size_t{0};
  ssize_t n = readSome(slot.fd, offset, bytes);
  if (n < 0) return FileError{FileAction::kRead, slot.name, errno};
  return static_cast<std::size_t>(n);
}

// Writes all of bytes, at offset or (nullopt) at the file position, which
// slot.written follows; false with the failure kept in the slot.
bool writeToFile(FileSlot& slot, std::optional<std::uint64_t> offset,
                 std::span<const std::uint8_t> bytes) {
  const std::uint64_t start = offset.value_or(slot.written);
  if (int error = writeAll(slot.fd, offset, bytes)) {
    slot.fail(FileAction::kWrite, error);
    return false;
  }
  if (!offset) slot.written += bytes.size();
  startWriteOutOfSteps(slot, start, start + bytes.size());
  return true;
}

bool flushBuffer(FileSlot& slot) {
  bool written = writeToFile(slot, std::nullopt, slot.writeBuffer);
  slot.writeBuffer.clear();
  return written;
}
}  // namespace

FileStatus openFile(FileSlot& slot, std::string_view name) {
  slot.reset(existingName(name));
  // Non-blocking so that a FIFO of that name cannot make the open hang.
  FileResult<int> opened = openInput(slot.name);
  if (!opened) return opened.failure();
  const int fd = *opened;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileError{FileAction::kOpen, slot.name, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  slot.fd = fd;
  return {};
}

FileResult<std::size_t> readBytes(FileSlot& slot, std::span<std::uint8_t> bytes) {
  return readOnce(slot, std::nullopt, bytes);
}

FileResult<std::size_t> readBytesAt(FileSlot& slot, std::uint64_t offset,
                                    std::span<std::uint8_t> bytes) {
  return readOnce(slot, offset, bytes);
}

FileStatus rewindFile(FileSlot& slot) {
  if (!slot.isOpen() || ::lseek(slot.fd, 0, SEEK_SET) >= 0) return {};
  return FileError{FileAction::kRead, slot.name, errno};
}

void writeBytes(FileSlot& slot, std::span<const std::uint8_t> bytes) {
  if (!slot.isOpen() || slot.failed()) return;
  // A block at least as large as the buffer goes out as it is.
  if (slot.writeBuffer.empty() && bytes.size() >= kWriteBufferSize) {
    writeToFile(slot, std::nullopt, bytes);
    return;
  }
  if (slot.writeBuffer.capacity() < kWriteBufferSize) slot.writeBuffer.reserve(kWriteBufferSize);
  while (!bytes.empty()) {
    std::size_t room = kWriteBufferSize - slot.writeBuffer.size();
    std::size_t take = std::min(room, bytes.size());
    slot.writeBuffer.insert(slot.writeBuffer.end(), bytes.begin(), bytes.begin() + take);
    bytes = bytes.subspan(take);
    if (slot.writeBuffer.size() == kWriteBufferSize && !flushBuffer(slot)) return;
  }
}

void writeBytes(FileSlot& slot, std::string_view text) {
  writeBytes(slot, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void writeBytesAt(FileSlot& slot, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!slot.isOpen() || slot.failed()) return;
  writeToFile(slot, offset, bytes);
}

void startWriteOut(FileSlot& slot) {
  if (!slot.isOpen() || !slot.writeOutAsWritten || slot.failed()) return;
  if (!flushBuffer(slot)) return;
  // Only a start: how the write-out goes shows at the close, as it would.
  ::sync_file_range(slot.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

FileStatus writeStatus(const FileSlot& slot) {
  if (!slot.failed()) return {};
  return *slot.failure();
}

FileStatus flushWrites(FileSlot& slot) {
  if (slot.isOpen() && !slot.failed()) flushBuffer(slot);
  return writeStatus(slot);
}

FileStatus closeFile(FileSlot& slot) {
  if (!slot.isOpen()) return writeStatus(slot);
  if (!slot.failed()) flushBuffer(slot);
  // A new file, complete: it gets its final mode now, just before its name
  // (until then nobody else could open it). Best effort, as a file system
  // without modes refuses; the file then keeps the narrower one.
  if (!slot.tempName.empty() && !slot.failed()) ::fchmod(slot.fd, slot.finalMode);
  int result = ::close(slot.fd);
  slot.fd = -1;
  // A deferred write-back error shows only here.
  if (result != 0) slot.fail(FileAction::kWrite, errno);
  return writeStatus(slot);
}
