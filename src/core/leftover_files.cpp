#include "core/leftover_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "core/letters.h"
#include "core/output_names.h"
#include "core/temp_file.h"

namespace {
bool isOutputName(std::string_view name) {
  if (std::any_of(kOutputNames.begin(), kOutputNames.end(),
                  [&](std::string_view output) { return equalIgnoringAsciiCase(name, output); })) {
    return true;
  }
  const char letter = upperAscii(name.empty() ? '\0' : name.front());
  return name.size() == 1 + kPageSuffix.size() && letter >= 'A' && letter <= 'Z' &&
         equalIgnoringAsciiCase(name.substr(1), kPageSuffix);
}

// kill with no signal: ESRCH says no process has that id. A process of
// another user (EPERM) is alive.
bool processIsGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}
}  // namespace

bool isOwnTempName(std::string_view name, long& pid) {
  std::string_view output;
  return parseTempName(name, pid, output) && isOutputName(output);
}

std::size_t removeLeftoverTempFiles() {
  DIR* folder = ::opendir(".");
  if (folder == nullptr) return 0;
  const uid_t user = ::geteuid();
  const long self = ::getpid();
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(folder)) {
    long pid = 0;
    if (!isOwnTempName(entry->d_name, pid) || pid == self || !processIsGone(pid)) continue;
    struct stat info {};
    if (::lstat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != user) {
      continue;
    }
    if (::unlink(entry->d_name) == 0) ++removed;
  }
  ::closedir(folder);
  return removed;
}
