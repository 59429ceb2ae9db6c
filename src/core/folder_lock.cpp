#include "core/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::Result FolderLock::take(const char* folder) {
  if (fd_ >= 0) return Result::kTaken;
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::kUnavailable;
  if (fd <= STDERR_FILENO) {
    // Never one of the standard descriptors, which a later start-up step or
    // the shell expects to find on the terminal or /dev/null.
    int high = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    if (high < 0) return Result::kUnavailable;
    fd = high;
  }
  int result = 0;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Result::kHeldByAnotherRun : Result::kUnavailable;
  }
  fd_ = fd;
  return Result::kTaken;
}
