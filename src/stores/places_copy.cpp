#include "stores/places_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/descriptor_io.h"
#include "core/failure_reason.h"
#include "core/file_error.h"
#include "core/temp_files.h"
#include "stores/store_files.h"

namespace {
constexpr std::size_t kCopyBlock = std::size_t{64} * 1024;
// A checkpoint that rewrites the database while it is copied, or a log that
// starts over, makes the copy start again; a browser does neither often.
constexpr int kCopyAttempts = 5;
// A log's header: a write-ahead log's salts change when it starts over, a
// journal's nonce with each transaction.
constexpr std::size_t kLogHeader = 32;
// The files beside the database that the copy takes: one of the two logs.
// The -shm index is never read (SQLite makes the copy its own).
constexpr std::array<std::string_view, 2> kLogs = {"-wal", "-journal"};
// Every name SQLite may make in the folder, recorded before it exists.
constexpr std::array<std::string_view, 4> kCopyNames = {"", "-wal", "-journal", "-shm"};
// How large a log beside a main file of a given size may be. A rollback
// journal holds at most each page once, with a few bytes each; a
// write-ahead log holds each page once per commit since the last
// checkpoint, which a busy browser keeps to a few megabytes. Four times the
// database and a generous margin pass any real log, while a link to an
// endless file cannot fill TMPDIR.
constexpr off_t kLogMargin = off_t{64} * 1024 * 1024;
constexpr off_t kLogTimesMain = 4;

std::string failure(FileAction action, const std::string& name, int error = errno) {
  return failureText({action, name, error});
}

struct FileState {
  bool exists = false;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileState& other) const {
    return exists == other.exists && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileState stateOf(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return {};
  return {true, info.st_size, info.st_mtim};
}

// The first bytes of a regular file, fewer when it is shorter or missing.
std::string headOf(const std::string& name, std::size_t size) {
  FileResult<int> opened = openRegularInput(name);
  if (!opened) return {};
  std::string head(size, '\0');
  ssize_t n = readSome(*opened, 0, std::span(reinterpret_cast<std::uint8_t*>(head.data()), size));
  ::close(*opened);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return head;
}

// Copies a regular file to a new file (mode 0600), refused past limit bytes
// (0: none); an error message, or empty.
std::string copyFile(const std::string& from, const std::string& to, off_t limit) {
  FileResult<int> opened = openRegularInput(from);
  if (!opened) return failureText(opened.failure());
  const int in = *opened;
  struct stat info {};
  if (limit > 0 && ::fstat(in, &info) == 0 && info.st_size > limit) {
    ::close(in);
    return "could not copy " + from + ": larger than " + std::to_string(limit) +
           " bytes, more than a log beside its database can hold";
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    std::string error = failure(FileAction::kWrite, to);
    ::close(in);
    return error;
  }
  std::string error;
  std::array<std::uint8_t, kCopyBlock> block{};
  off_t copied = 0;
  for (;;) {
    ssize_t n = readSome(in, std::nullopt, block);
    if (n < 0) error = failure(FileAction::kRead, from);
    if (n <= 0) break;
    copied += n;
    if (limit > 0 && copied > limit) {
      error = "could not copy " + from + ": larger than " + std::to_string(limit) +
              " bytes, more than a log beside its database can hold";
      break;
    }
    if (writeAll(out, std::nullopt, std::span(block).first(static_cast<std::size_t>(n))) != 0) {
      error = failure(FileAction::kWrite, to);
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0 && error.empty()) error = failure(FileAction::kWrite, to);
  return error;
}

// Every entry of the folder fd is open on, removed.
void emptyFolder(int fd) {
  int listed = ::dup(fd);
  if (listed < 0) return;
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

std::string tempBase() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}
}  // namespace

void removeDeadPlacesCopies(const std::string& base) {
  DIR* dir = ::opendir(base.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, kPlacesFolderPrefix, std::strlen(kPlacesFolderPrefix)) != 0) {
      continue;
    }
    const std::string name = base + "/" + entry->d_name;
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // Only the user's own, and only when no live import holds its lock.
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      emptyFolder(fd);
      ::rmdir(name.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

PlacesCopy::~PlacesCopy() {
  if (folder_.empty()) return;
  for (std::string_view suffix : kCopyNames) {
    const std::string name = database_ + std::string(suffix);
    ::unlink(name.c_str());
    forgetTempFile(name.c_str());
  }
  if (lock_ >= 0) {
    emptyFolder(lock_);
    ::close(lock_);
  }
  ::rmdir(folder_.c_str());
  forgetTempFile(folder_.c_str());
}

std::string PlacesCopy::make(const std::string& path) {
  const std::string base = tempBase();
  removeDeadPlacesCopies(base);
  for (;;) {
    std::string pattern = base + "/" + kPlacesFolderPrefix + "XXXXXX";
    // mkdtemp makes the folder 0700: no other user sees the copy. A failure
    // names the folder it was to be made in (the pattern's X are spent then).
    if (::mkdtemp(pattern.data()) == nullptr) return failure(FileAction::kMakeTempFolder, base);
    folder_ = pattern;
    if (!recordTempFile(folder_.c_str())) return "could not copy " + path + ": too many files";
    lock_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) return failure(FileAction::kOpen, folder_);
    // Another import's sweep may have taken the folder before it was locked.
    struct stat info {};
    if (::fstat(lock_, &info) == 0 && info.st_nlink > 0) break;
    ::close(lock_);
    lock_ = -1;
    forgetTempFile(folder_.c_str());
  }
  database_ = folder_ + "/places.sqlite";
  for (std::string_view suffix : kCopyNames) {
    if (!recordTempFile((database_ + std::string(suffix)).c_str())) {
      return "could not copy " + path + ": too many files";
    }
  }
  for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
    std::array<std::string, kLogs.size()> heads;
    for (std::size_t i = 0; i < kLogs.size(); ++i) {
      heads[i] = headOf(path + std::string(kLogs[i]), kLogHeader);
    }
    const FileState before = stateOf(path);
    for (std::string_view suffix : kCopyNames) ::unlink((database_ + std::string(suffix)).c_str());
    if (std::string error = copyFile(path, database_, 0); !error.empty()) return error;
    if (!(stateOf(path) == before)) continue;
    bool same = true;
    for (std::size_t i = 0; i < kLogs.size() && same; ++i) {
      const std::string log = path + std::string(kLogs[i]);
      struct stat info {};
      if (::lstat(log.c_str(), &info) != 0) continue;
      const off_t limit = kLogTimesMain * before.size + kLogMargin;
      if (std::string error = copyFile(log, database_ + std::string(kLogs[i]), limit);
          !error.empty()) {
        // A log the writer removed meanwhile: the copy starts again.
        if (::lstat(log.c_str(), &info) == 0) return error;
        same = false;
        continue;
      }
      same = headOf(database_ + std::string(kLogs[i]), kLogHeader) == heads[i];
    }
    if (same) return {};
  }
  return "could not copy " + path + ": the browser kept rewriting it; try again";
}
