#include "stores/places_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/file_error.h"

namespace {
constexpr std::size_t kCopyBlock = std::size_t{64} * 1024;
// A checkpoint that rewrites the database while it is copied, or a log that
// starts over, makes the copy start again; a browser does neither often.
constexpr int kCopyAttempts = 5;
// The log's header: its salts change when it starts over.
constexpr std::size_t kWalHeader = 32;

std::string failure(FileAction action, const std::string& name) {
  return failureText({action, name, errno});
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

// The first bytes of a file, fewer when it is shorter or missing.
std::string headOf(const std::string& name, std::size_t size) {
  std::string head(size, '\0');
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ssize_t n = ::pread(fd, head.data(), size, 0);
  ::close(fd);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return head;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads from, writes a new file to (mode 0600); an error message, or empty.
std::string copyFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return failure(FileAction::kRead, from);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    std::string error = failure(FileAction::kWrite, to);
    ::close(in);
    return error;
  }
  std::string error;
  std::vector<char> block(kCopyBlock);
  for (;;) {
    ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = failure(FileAction::kRead, from);
    if (n <= 0) break;
    if (!writeAll(out, block.data(), static_cast<std::size_t>(n))) {
      error = failure(FileAction::kWrite, to);
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0 && error.empty()) error = failure(FileAction::kWrite, to);
  return error;
}
}  // namespace

PlacesCopy::~PlacesCopy() {
  if (folder_.empty()) return;
  // SQLite may have added its own -shm or -journal beside the copy.
  if (DIR* dir = ::opendir(folder_.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlink((folder_ + "/" + name).c_str());
    }
    ::closedir(dir);
  }
  ::rmdir(folder_.c_str());
}

std::string PlacesCopy::make(const std::string& path) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  std::string pattern = base + "/quorvel-places-XXXXXX";
  // mkdtemp makes the folder 0700: no other user sees the copy. A failure
  // names the folder it was to be made in (the pattern's X are spent then).
  if (::mkdtemp(pattern.data()) == nullptr) return failure(FileAction::kMakeTempFolder, base);
  folder_ = pattern;
  database_ = folder_ + "/places.sqlite";
  const std::string wal = path + "-wal";
  for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
    const std::string walHead = headOf(wal, kWalHeader);
    const FileState before = stateOf(path);
    if (std::string error = copyFile(path, database_); !error.empty()) return error;
    if (!(stateOf(path) == before)) continue;
    ::unlink((database_ + "-wal").c_str());
    if (stateOf(wal).exists) {
      if (std::string error = copyFile(wal, database_ + "-wal"); !error.empty()) return error;
    }
    if (headOf(database_ + "-wal", kWalHeader) == walHead) return {};
  }
  return "could not copy " + path + ": the browser kept rewriting it; try again";
}
