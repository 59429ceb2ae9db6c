/*
 * Collects lines in a buffer and writes them in blocks to standard output or to a new file. The
 * new file is made in the target's own folder, without a name where the system allows it and under
 * a hidden one otherwise, and takes the target's name by a rename in finish(). The first errno is
 * kept in error_: after it write() refuses more bytes and the file is not put in place. An output
 * destroyed before finish() drops its new file.
 */
#include "driver/import_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {
constexpr std::size_t kOutputBlock = std::size_t{64} * 1024;
constexpr mode_t kPrivate = 0600;

// The folder part of a path: "out/a.htl" gives "out", "/a.htl" gives "/", and a bare "a.htl" gives
// ".".
std::string folderOf(const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// ".quorvel.htl.1234-0.tmp" beside name: hidden, and never a name the program reads.
std::string tempNameFor(const std::string& name, unsigned attempt) {
  // The folder is kept in front, so the later rename stays within one directory and need not cross
  // file systems.
  std::size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  return folder + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
         ".tmp";
}

// The mode the finished file takes: that of the file it replaces when that
// file is the user's own, else a new file's.
mode_t finalMode(const std::string& name) {
  struct stat earlier {};
  // lstat does not follow a symbolic link: a link at name counts as no earlier file, and the
  // rename replaces the link itself.
  if (::lstat(name.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode) &&
      earlier.st_uid == ::geteuid()) {
    return earlier.st_mode & 07777;
  }
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a new
  // file gets 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
}  // namespace

FileStatus ImportOutput::create(const std::string& name) {
  open(name);
  return status();
}

FileStatus ImportOutput::status() const {
  if (error_ == 0) return {};
  return FileError{FileAction::kWrite, what(), error_};
}

bool ImportOutput::open(const std::string& name) {
  name_ = name;
  fd_ = -1;
  struct stat info {};
  // A directory would otherwise be noticed only by the rename, after the whole import.
  if (::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error_ = EISDIR;
    return false;
  }
  // An unnamed file in the folder leaves nothing behind whenever the process ends.
  fd_ = ::open(folderOf(name).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivate);
  if (fd_ >= 0) return true;
  // These three errors mean that the folder's file system or the kernel has no unnamed files, so a
  // named one is tried; others, such as a missing folder, are final.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error_ = errno;
    return false;
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    tempName_ = tempNameFor(name, attempt);
    // O_EXCL refuses a name that already exists, so no other file is opened or cut short; the next
    // attempt number is tried.
    fd_ = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivate);
    if (fd_ >= 0) return true;
    if (errno != EEXIST) break;
  }
  error_ = errno;
  tempName_.clear();
  return false;
}

ImportOutput::~ImportOutput() {
  // Standard output is not this object's to close, and after placeFile() has closed the file fd_
  // is -1.
  if (name_.empty() || fd_ < 0) return;
  ::close(fd_);
  if (!tempName_.empty()) ::unlink(tempName_.c_str());
}

std::string ImportOutput::what() const {
  return name_.empty() ? "the standard output" : name_;
}

bool ImportOutput::write(std::string_view bytes) {
  if (error_ != 0) return false;
  buffer_.append(bytes);
  // True may mean only that the bytes are buffered; they reach the descriptor once 64 KiB have
  // gathered, or in finish().
  return buffer_.size() < kOutputBlock || flush();
}

bool ImportOutput::flush() {
  std::string_view rest = buffer_;
  // A write may take only part of the bytes: the loop goes on with the rest, and starts again when
  // a signal interrupts it.
  while (!rest.empty() && error_ == 0) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
  }
  buffer_.clear();
  return error_ == 0;
}

FileStatus ImportOutput::finish() {
  if (flush() && !name_.empty()) placeFile();
  return status();
}

bool ImportOutput::placeFile() {
  if (::fchmod(fd_, finalMode(name_)) != 0) {
    error_ = errno;
    return false;
  }
  if (tempName_.empty()) {
    // The unnamed file gets a hidden name, then the real one in one rename.
    std::string procName = "/proc/self/fd/" + std::to_string(fd_);
    for (unsigned attempt = 0; attempt < 100 && tempName_.empty(); ++attempt) {
      std::string candidate = tempNameFor(name_, attempt);
      // linkat will not replace an existing file, which is why the target's name comes from a
      // rename. The second call does without /proc.
      if (::linkat(AT_FDCWD, procName.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
              0 ||
          ::linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0) {
        tempName_ = candidate;
      } else if (errno != EEXIST) {
        error_ = errno;
        return false;
      }
    }
    if (tempName_.empty()) {
      error_ = EEXIST;
      return false;
    }
  }
  // Closed before the rename, since an error reported only by close must keep the file out of
  // place. With fd_ at -1 the destructor does nothing more, so the unlink below has to happen
  // here.
  if (::close(std::exchange(fd_, -1)) != 0) error_ = errno;
  if (error_ == 0 && ::rename(tempName_.c_str(), name_.c_str()) != 0) error_ = errno;
  if (error_ != 0) ::unlink(tempName_.c_str());
  tempName_.clear();
  return error_ == 0;
}
