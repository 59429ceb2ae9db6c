#include "core/file_slots.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/letters.h"
#include "core/temp_files.h"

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

bool writeAll(RunState& state, FileSlot& slot, std::span<const std::uint8_t> bytes) {
  std::uint64_t start = slot.written;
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
  slot.written += done;
  startWriteOutOfSteps(slot, start, slot.written);
  return true;
}

bool flushBuffer(RunState& state, FileSlot& slot) {
  bool written = writeAll(state, slot, slot.writeBuffer);
  slot.writeBuffer.clear();
  return written;
}

bool openInto(RunState& state, FileSlot& slot, const std::string& name) {
  slot.writeError = 0;
  slot.writeBuffer.clear();
  slot.tempName.clear();
  slot.name = name;
  // Non-blocking so that a FIFO of that name cannot make the open hang.
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    state.lastError = errno;
    slot.fd = -1;
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    state.lastError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    slot.fd = -1;
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  slot.fd = fd;
  slot.writeOutAsWritten = false;
  slot.written = 0;
  state.lastError = 0;
  return true;
}

// A leftover of an earlier run with the same process id can hold a name; the
// next attempt takes the next number.
constexpr unsigned kTempNameAttempts = 100;

// ".A.htm.1234-0.tmp": hidden, beside the file it becomes, and never a name
// the program reads.
std::string tempNameFor(std::string_view name, unsigned attempt) {
  std::string temp = ".";
  temp.append(name)
      .append(".")
      .append(std::to_string(::getpid()))
      .append("-")
      .append(std::to_string(attempt))
      .append(".tmp");
  return temp;
}

// Makes a new temporary file for name with make(temp), which returns 0 or
// errno. The name is recorded before the file exists, so that an ending at
// any moment finds it.
template <class Make>
int makeTemp(std::string_view name, std::string& temp, Make make) {
  for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string candidate = tempNameFor(name, attempt);
    if (!recordTempFile(candidate.c_str()))
      return candidate.size() >= kTempNameSize ? ENAMETOOLONG : EMFILE;
    int error = make(candidate);
    if (error == 0) {
      temp = std::move(candidate);
      return 0;
    }
    forgetTempFile(candidate.c_str());
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

void removeTemp(const std::string& temp) {
  if (temp.empty()) return;
  ::unlink(temp.c_str());
  forgetTempFile(temp.c_str());
}

bool createInto(RunState& state, FileSlot& slot, const std::string& name) {
  slot.writeError = 0;
  slot.writeBuffer.clear();
  slot.tempName.clear();
  slot.fd = -1;
  slot.name = name;
  slot.writeOutAsWritten = false;
  slot.written = 0;
  if (int refusal = refusesFile(name)) {
    state.lastError = refusal;
    return false;
  }
  struct stat replaced {};
  bool replacesRegularFile = ::lstat(name.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
  int fd = -1;
  int error = makeTemp(name, slot.tempName, [&fd](const std::string& temp) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? errno : 0;
  });
  if (error != 0) {
    state.lastError = error;
    return false;
  }
  if (replacesRegularFile) {
    // Best effort: only root may give a file to another owner, and some file
    // systems keep neither.
    if (replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid()) {
      [[maybe_unused]] int ignored = ::fchown(fd, replaced.st_uid, replaced.st_gid);
    }
    ::fchmod(fd, replaced.st_mode & 0777);
  }
  slot.fd = fd;
  slot.writeOutAsWritten = replacesRegularFile;
  state.lastError = 0;
  return true;
}

// Whether the file system takes a name and its other-case spelling for one
// (then a page's lower-case name needs nothing more).
bool namesFoldCase(const std::string& temp) {
  std::string flipped = temp;
  for (char& c : flipped) {
    char lower = lowerAscii(c);
    c = lower == c ? upperAscii(c) : lower;
  }
  struct stat one {};
  struct stat other {};
  return ::stat(temp.c_str(), &one) == 0 && ::stat(flipped.c_str(), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A second name for a finished file under a temporary name of its own: a
// hard link, or a symbolic link to the file's name where hard links are refused.
int makeSecondName(const FinishedFile& file, std::string& temp) {
  return makeTemp(file.secondName, temp, [&file](const std::string& candidate) {
    if (::link(file.tempName.c_str(), candidate.c_str()) == 0) return 0;
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return errno;
    return ::symlink(file.name.c_str(), candidate.c_str()) == 0 ? 0 : errno;
  });
}
// Exchanges the finished file with the regular file it replaces, in one step:
// the new file takes its name and the earlier one its temporary name. False,
// with nothing changed, where there is no such file or the file system cannot
// exchange names. Unlike a rename over the earlier file, the exchange neither
// frees its blocks nor starts writing the new file out.
bool swapWithEarlier(const FileSlot& slot) {
  struct stat earlier {};
  if (::lstat(slot.name.c_str(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) return false;
  return ::renameat2(AT_FDCWD, slot.tempName.c_str(), AT_FDCWD, slot.name.c_str(),
                     RENAME_EXCHANGE) == 0;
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
  return openInto(state, slot, existingName(name));
}

bool createFile(RunState& state, FileSlot& slot, std::string_view name) {
  return createInto(state, slot, existingName(name));
}

bool createExactFile(RunState& state, FileSlot& slot, std::string_view name) {
  return createInto(state, slot, std::string(name));
}

int refusesFile(std::string_view name) {
  struct stat info {};
  if (::lstat(std::string(name).c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  return S_ISDIR(info.st_mode) ? EISDIR : 0;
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

void startWriteOut(RunState& state, FileSlot& slot) {
  if (!slot.isOpen() || !slot.writeOutAsWritten || slot.writeError != 0) return;
  if (!flushBuffer(state, slot)) return;
  // Only a start: how the write-out goes shows at the close, as it would.
  ::sync_file_range(slot.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  state.lastError = 0;
}

void closeFile(RunState& state, FileSlot& slot) {
  if (!slot.isOpen()) return;
  if (slot.writeError == 0) flushBuffer(state, slot);
  int result = ::close(slot.fd);
  slot.fd = -1;
  // A deferred write-back error shows only here.
  if (result != 0 && slot.writeError == 0) slot.writeError = errno;
  state.lastError = slot.writeError;
}

bool closeIntoPlace(RunState& state, FileSlot& slot, EarlierFile earlier) {
  closeFile(state, slot);
  if (slot.tempName.empty()) return false;
  if (slot.writeError == 0 && earlier == EarlierFile::kFreedLater && swapWithEarlier(slot)) {
    state.earlierFiles.remove(std::exchange(slot.tempName, {}));
    state.lastError = 0;
    return true;
  }
  // Where names cannot be exchanged, the earlier file is held as kHeld does.
  if (slot.writeError == 0 && earlier != EarlierFile::kFreedNow) state.earlierFiles.hold(slot.name);
  if (slot.writeError == 0 && ::rename(slot.tempName.c_str(), slot.name.c_str()) != 0) {
    slot.writeError = errno;
  }
  if (slot.writeError != 0) ::unlink(slot.tempName.c_str());
  forgetTempFile(slot.tempName.c_str());
  slot.tempName.clear();
  state.lastError = slot.writeError;
  return slot.writeError == 0;
}

void discardFile(RunState& state, FileSlot& slot) {
  if (slot.isOpen()) {
    ::close(slot.fd);
    slot.fd = -1;
  }
  slot.writeBuffer.clear();
  removeTemp(slot.tempName);
  slot.tempName.clear();
  state.lastError = 0;
}

FinishedFile finishedFile(FileSlot& slot, std::string secondName) {
  return {std::exchange(slot.tempName, {}), slot.name, std::move(secondName)};
}

void discardFiles(std::span<const FinishedFile> files) {
  for (const FinishedFile& file : files) removeTemp(file.tempName);
}

bool putInPlace(RunState& state, std::span<const FinishedFile> files, std::string& failedName) {
  std::vector<std::string> secondTemps(files.size());
  auto fail = [&](const std::string& name, int error) {
    for (const std::string& temp : secondTemps) removeTemp(temp);
    discardFiles(files);
    failedName = name;
    state.lastError = error;
    return false;
  };
  for (const FinishedFile& file : files) {
    for (const std::string* name : {&file.name, &file.secondName}) {
      if (name->empty()) continue;
      if (int refusal = refusesFile(*name)) return fail(*name, refusal);
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].secondName.empty() || namesFoldCase(files[i].tempName)) continue;
    if (int error = makeSecondName(files[i], secondTemps[i]))
      return fail(files[i].secondName, error);
  }
  for (const FinishedFile& file : files) {
    state.earlierFiles.hold(file.name);
    if (!file.secondName.empty()) state.earlierFiles.hold(file.secondName);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(files[i].tempName.c_str(), files[i].name.c_str()) != 0) {
      return fail(files[i].name, errno);
    }
    forgetTempFile(files[i].tempName.c_str());
    if (secondTemps[i].empty()) continue;
    if (::rename(secondTemps[i].c_str(), files[i].secondName.c_str()) != 0) {
      return fail(files[i].secondName, errno);
    }
    forgetTempFile(secondTemps[i].c_str());
    secondTemps[i].clear();
  }
  state.lastError = 0;
  return true;
}

void giveUpName(RunState& state, const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  state.earlierFiles.hold(name);
  ::unlink(name.c_str());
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
  startWriteOutOfSteps(slot, offset, offset + done);
}
