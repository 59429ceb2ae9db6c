#include "core/file_slots.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/letters.h"

namespace {
constexpr std::size_t kWriteBufferSize = std::size_t{64} * 1024;

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

bool isRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file that the size query finds for name (so that opening it reads the
// file whose size was taken), else name as given.
std::string existingName(std::string_view name) {
  return findFileName(name).value_or(std::string(name));
}

bool writeAll(RunState& state, FileSlot& slot, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(slot.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      slot.writeError = errno;
      state.lastError = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool flushBuffer(RunState& state, FileSlot& slot) {
  bool written = writeAll(state, slot, slot.writeBuffer);
  slot.writeBuffer.clear();
  return written;
}

bool openInto(RunState& state, FileSlot& slot, const std::string& name, int flags) {
  slot.writeError = 0;
  slot.writeBuffer.clear();
  // Non-blocking so that a FIFO of that name cannot make the open hang.
  int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    state.lastError = errno;
    slot.fd = -1;
    return false;
  }
  struct stat info {};
  if ((flags & O_ACCMODE) == O_RDONLY && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    state.lastError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    slot.fd = -1;
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  slot.fd = fd;
  slot.name = name;
  state.lastError = 0;
  return true;
}
}  // namespace

std::optional<std::string> findFileName(std::string_view name) {
  std::string exact(name);
  if (isRegularFile(exact)) return exact;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("."), ::closedir);
  if (!dir) return std::nullopt;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (sameNameIgnoringCase(entry->d_name, name) && isRegularFile(entry->d_name)) {
      return std::string(entry->d_name);
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> findFileSize(RunState& state, std::string_view name) {
  auto found = findFileName(name);
  struct stat info {};
  if (!found || ::stat(found->c_str(), &info) != 0) {
    state.lastError = ENOENT;
    return std::nullopt;
  }
  state.lastError = 0;
  return static_cast<std::uint64_t>(info.st_size);
}

bool openFile(RunState& state, FileSlot& slot, std::string_view name) {
  return openInto(state, slot, existingName(name), O_RDONLY);
}

bool createFile(RunState& state, FileSlot& slot, std::string_view name) {
  return openInto(state, slot, existingName(name), O_WRONLY | O_CREAT | O_TRUNC);
}

bool createExactFile(RunState& state, FileSlot& slot, std::string_view name) {
  return openInto(state, slot, std::string(name), O_WRONLY | O_CREAT | O_TRUNC);
}

bool addFileName(RunState& state, const FileSlot& slot, std::string_view alias) {
  if (!slot.isOpen()) return false;
  std::string aliasName(alias);
  struct stat opened {};
  struct stat existing {};
  if (::fstat(slot.fd, &opened) == 0 && ::stat(aliasName.c_str(), &existing) == 0 &&
      opened.st_dev == existing.st_dev && opened.st_ino == existing.st_ino) {
    state.lastError = 0;  // already one file, or a file system that ignores case
    return true;
  }
  if (::unlink(aliasName.c_str()) != 0 && errno != ENOENT) {
    state.lastError = errno;
    return false;
  }
  if (::link(slot.name.c_str(), aliasName.c_str()) == 0 ||
      ((errno == EPERM || errno == ENOTSUP || errno == EMLINK) &&
       ::symlink(slot.name.c_str(), aliasName.c_str()) == 0)) {
    state.lastError = 0;
    return true;
  }
  state.lastError = errno;
  return false;
}

std::size_t readBytes(RunState& state, FileSlot& slot, std::span<std::uint8_t> bytes) {
  if (!slot.isOpen() || bytes.empty()) return 0;
  for (;;) {
    ssize_t n = ::read(slot.fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    state.lastError = n < 0 ? errno : 0;
    return n < 0 ? 0 : static_cast<std::size_t>(n);
  }
}

void rewindFile(RunState& state, FileSlot& slot) {
  if (!slot.isOpen()) return;
  state.lastError = ::lseek(slot.fd, 0, SEEK_SET) < 0 ? errno : 0;
}

void writeBytes(RunState& state, FileSlot& slot, std::span<const std::uint8_t> bytes) {
  if (!slot.isOpen() || slot.writeError != 0) return;
  state.lastError = 0;
  // A block at least as large as the buffer goes out as it is.
  if (slot.writeBuffer.empty() && bytes.size() >= kWriteBufferSize) {
    writeAll(state, slot, bytes);
    return;
  }
  if (slot.writeBuffer.capacity() < kWriteBufferSize) slot.writeBuffer.reserve(kWriteBufferSize);
  while (!bytes.empty()) {
    std::size_t room = kWriteBufferSize - slot.writeBuffer.size();
    std::size_t take = std::min(room, bytes.size());
    slot.writeBuffer.insert(slot.writeBuffer.end(), bytes.begin(), bytes.begin() + take);
    bytes = bytes.subspan(take);
    if (slot.writeBuffer.size() == kWriteBufferSize && !flushBuffer(state, slot)) return;
  }
}

void writeBytes(RunState& state, FileSlot& slot, std::string_view text) {
  writeBytes(state, slot,
             std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void closeFile(RunState& state, FileSlot& slot) {
  if (!slot.isOpen()) return;
  if (slot.writeError == 0) flushBuffer(state, slot);
  int result = ::close(slot.fd);
  slot.fd = -1;
  if (result != 0 && slot.writeError == 0) slot.writeError = errno;
  state.lastError = slot.writeError;
}

std::size_t readBytesAt(RunState& state, FileSlot& slot, std::uint64_t offset,
                        std::span<std::uint8_t> bytes) {
  if (!slot.isOpen() || bytes.empty()) return 0;
  for (;;) {
    ssize_t n = ::pread(slot.fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    state.lastError = n < 0 ? errno : 0;
    return n < 0 ? 0 : static_cast<std::size_t>(n);
  }
}

void writeBytesAt(RunState& state, FileSlot& slot, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes) {
  if (!slot.isOpen() || slot.writeError != 0) return;
  state.lastError = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(slot.fd, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      slot.writeError = errno;
      state.lastError = errno;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}
