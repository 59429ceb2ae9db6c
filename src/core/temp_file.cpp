#include "core/temp_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>

namespace {
constexpr std::string_view kTempSuffix = ".tmp";
// Where the umask is read when /proc cannot tell it: the common one.
constexpr mode_t kUsualUmask = 022;

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The umask from /proc, which reads it without changing it.
bool umaskFromProc(mode_t& mask) {
  std::ifstream status("/proc/self/status");
  std::string line;
  constexpr std::string_view kField = "Umask:";
  while (std::getline(status, line)) {
    if (line.compare(0, kField.size(), kField) != 0) continue;
    try {
      mask = static_cast<mode_t>(std::stoul(line.substr(kField.size()), nullptr, 8));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

std::string folderOf(std::string_view name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(name.substr(0, slash));
}

int accessFlags(TempAccess access) {
  return access == TempAccess::kReadWrite ? O_RDWR : O_WRONLY;
}
}  // namespace

std::string tempNameFor(std::string_view name, unsigned attempt) {
  std::size_t slash = name.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? "" : name.substr(0, slash + 1);
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::string stamp(1, '.');
  stamp.append(std::to_string(::getpid())).append(1, '-').append(std::to_string(attempt));
  // A name near the longest a folder takes would not take its decorations:
  // its temporary name keeps as much of it as fits beside the longest ones,
  // the same beginning whichever process makes it.
  constexpr std::size_t kLongestStamp = 1 + 10 + 1 + 3;  // .<pid>-<attempt>
  constexpr std::size_t room = NAME_MAX - 1 - kLongestStamp - kTempSuffix.size();
  std::string temp(folder);
  temp.append(".").append(base.substr(0, room)).append(stamp).append(kTempSuffix);
  return temp;
}

bool parseTempName(std::string_view name, long& pid, std::string_view& output) {
  if (!name.starts_with('.') || !name.ends_with(kTempSuffix)) return false;
  name = name.substr(1, name.size() - 1 - kTempSuffix.size());
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view stamp = name.substr(dot + 1);  // <pid>-<n>
  std::size_t dash = stamp.find('-');
  if (dash == std::string_view::npos || !allDigits(stamp.substr(0, dash)) ||
      !allDigits(stamp.substr(dash + 1)) || dash > 9) {
    return false;
  }
  output = name.substr(0, dot);
  pid = std::stol(std::string(stamp.substr(0, dash)));
  return pid > 0;
}

FileResult<TempFile> createTempFile(std::string_view name, TempAccess access, TempForm form) {
  const int flags = accessFlags(access) | O_CLOEXEC;
  if (form == TempForm::kUnnamedWherePossible) {
    int fd = ::open(folderOf(name).c_str(), O_TMPFILE | flags, kTempFileMode);
    if (fd >= 0) return TempFile{fd, {}};
    // Refused where the file system has no unnamed files: a named one instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return FileError{FileAction::kCreate, std::string(name), errno};
    }
  }
  int fd = -1;
  FileResult<std::string> made = makeTempName(name, [&](const std::string& candidate) {
    fd = ::open(candidate.c_str(), flags | O_CREAT | O_EXCL, kTempFileMode);
    return fd < 0 ? errno : 0;
  });
  if (!made) return made.failure();
  // Never fails on a new file of one's own but where the file system has no
  // locks at all; such a file cannot be judged, and is then left to its writer.
  ::flock(fd, LOCK_EX | LOCK_NB);
  return TempFile{fd, *made};
}

bool tempFileInUse(const char* name) {
  int fd = ::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return taken;
}

FileStatus nameTempFile(TempFile& file, std::string_view name) {
  if (!file.tempName.empty()) return {};
  const std::string procName = "/proc/self/fd/" + std::to_string(file.fd);
  FileResult<std::string> made = makeTempName(name, [&](const std::string& candidate) {
    if (::linkat(AT_FDCWD, procName.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return 0;
    // Without /proc: the kernel links a descriptor itself, for a privileged caller.
    return ::linkat(file.fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
  });
  if (!made) return made.failure();
  file.tempName = *made;
  return {};
}

void removeTempFile(const std::string& tempName) {
  if (tempName.empty()) return;
  ::unlink(tempName.c_str());
  forgetTempFile(tempName.c_str());
}

void keepTempFile(const std::string& tempName) {
  forgetTempFile(tempName.c_str());
}

mode_t defaultFileMode() {
  mode_t mask = kUsualUmask;
  umaskFromProc(mask);
  return 0666 & ~mask;
}

NewFileMode newFileModeFor(const std::string& name) {
  struct stat earlier {};
  if (::lstat(name.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode) &&
      earlier.st_uid == ::geteuid()) {
    return {static_cast<mode_t>(earlier.st_mode & 0777), earlier.st_gid, true};
  }
  return {defaultFileMode(), 0, false};
}

void giveGroup(int fd, const NewFileMode& mode) {
  struct stat made {};
  if (!mode.keepGroup || ::fstat(fd, &made) != 0 || made.st_gid == mode.group) return;
  // Best effort: refused for a group that is not the user's own.
  [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), mode.group);
}

int renameIntoPlace(const std::string& tempName, const std::string& name) {
  return ::rename(tempName.c_str(), name.c_str()) == 0 ? 0 : errno;
}
