#include "core/input_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <utility>

#include "core/failure_reason.h"

namespace {
// As many links as the kernel follows on one path.
constexpr int kMostLinks = 40;

// "pipe:[1234]", "socket:[5678]", "anon_inode:[eventfd]": what a /proc
// descriptor link reads as when it stands for no file of a folder.
bool isKernelObject(const std::string& target) {
  std::size_t colon = target.find(':');
  return colon != std::string::npos && colon > 0 && target.find('/') == std::string::npos &&
         target.size() > colon + 1 && target[colon + 1] == '[' && target.back() == ']';
}
// Where the link at path leads, read from the link whose owner was checked
// (its descriptor), so that no link put there since can be followed: a
// relative target counts from the link's folder.
FileResult<std::string> readTarget(int link, const std::string& path) {
  std::array<char, PATH_MAX> text{};
  ssize_t length = ::readlinkat(link, "", text.data(), text.size());
  if (length < 0) return FileError{FileAction::kOpen, path, errno};
  if (static_cast<std::size_t>(length) == text.size()) {
    return FileError{FileAction::kOpen, path, ENAMETOOLONG};
  }
  std::string next(text.data(), static_cast<std::size_t>(length));
  std::string::size_type slash = path.rfind('/');
  if (next.empty() || next[0] == '/' || slash == std::string::npos || isKernelObject(next)) {
    return next;
  }
  return path.substr(0, slash + 1) + next;
}
}  // namespace

FileResult<int> openInput(const std::string& name) {
  std::string path = name;
  auto failed = [&name](int error) { return FileError{FileAction::kOpen, name, error}; };
  for (int links = 0; links <= kMostLinks; ++links) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd >= 0) return fd;
    if (errno != ELOOP) return failed(errno);
    // The last part of path is a link: the link itself, without following it.
    int link = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) return failed(errno);
    int error = 0;
    struct stat owner {};
    if (::fstat(link, &owner) != 0) {
      error = errno;
    } else if (!S_ISLNK(owner.st_mode)) {
      error = 0;  // replaced by a file since: open that
    } else if (owner.st_uid != ::geteuid() && owner.st_uid != 0) {
      error = kLinkOfAnotherUser;
    } else {
      FileResult<std::string> target = readTarget(link, path);
      error = target.error();
      if (target && isKernelObject(*target)) {
        // A descriptor's link under /proc (a pipe, a process substitution's
        // /dev/fd/N): the kernel opens what it stands for, a name no one
        // can plant, through the link just judged.
        ::close(link);
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) return fd;
        return failed(errno);
      }
      if (target) path = *target;
    }
    ::close(link);
    if (error != 0) return failed(error);
  }
  return failed(ELOOP);
}
