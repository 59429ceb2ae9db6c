#include "core/file_modes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

namespace {
// The umask from /proc, which reads it without changing it: setting it to
// learn it would, for a moment, give other threads' new files a wrong mode.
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
}  // namespace

mode_t defaultFileMode() {
  mode_t mask = 0;
  if (!umaskFromProc(mask)) {
    mask = ::umask(077);
    ::umask(mask);
  }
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
