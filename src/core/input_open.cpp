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

// Where the link at path leads, read from the link whose owner was checked
// (its descriptor), so that no link put there since can be followed: a
// relative target counts from the link's folder.
int readTarget(int link, const std::string& path, std::string& target) {
  std::array<char, PATH_MAX> text{};
  ssize_t length = ::readlinkat(link, "", text.data(), text.size());
  if (length < 0) return errno;
  if (static_cast<std::size_t>(length) == text.size()) return ENAMETOOLONG;
  std::string next(text.data(), static_cast<std::size_t>(length));
  std::string::size_type slash = path.rfind('/');
  if (next.empty() || next[0] == '/' || slash == std::string::npos) {
    target = next;
  } else {
    target = path.substr(0, slash + 1) + next;
  }
  return 0;
}
}  // namespace

int openInput(const std::string& name, int& error) {
  std::string path = name;
  for (int links = 0; links <= kMostLinks; ++links) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd >= 0 || errno != ELOOP) {
      error = fd >= 0 ? 0 : errno;
      return fd;
    }
    // The last part of path is a link: the link itself, without following it.
    int link = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) {
      error = errno;
      return -1;
    }
    struct stat owner {};
    if (::fstat(link, &owner) != 0) {
      error = errno;
    } else if (!S_ISLNK(owner.st_mode)) {
      error = 0;  // replaced by a file since: open that
    } else if (owner.st_uid != ::geteuid() && owner.st_uid != 0) {
      error = kLinkOfAnotherUser;
    } else {
      std::string target;
      error = readTarget(link, path, target);
      path = std::move(target);
    }
    ::close(link);
    if (error != 0) return -1;
  }
  error = ELOOP;
  return -1;
}
