/*
 * Scans the current folder once and unlinks the temporary files whose maker has ended. The name is
 * parsed first, since that yields the process id; the id is then probed, and the file's type and
 * owner are looked up last. An entry that fails a test stays where it is, and a failed unlink is
 * just not counted.
 */
#include "core/leftover_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "core/letters.h"

namespace {
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kPageSuffix = ".htm";
// The outputs, and the sorted runs a batch run's sort keeps beside wrk.wrk.
constexpr std::string_view kOutputs[] = {"quorvel.wrk", "quorvel.htm", "quorvel.cfg", "wrk.wrk",
                                         "wrk.wrk.runs"};

bool isOutputName(std::string_view name) {
  if (std::any_of(std::begin(kOutputs), std::end(kOutputs),
                  [&](std::string_view output) { return equalIgnoringAsciiCase(name, output); })) {
    return true;
  }
  const char letter = upperAscii(name.empty() ? '\0' : name.front());
  return name.size() == 1 + kPageSuffix.size() && letter >= 'A' && letter <= 'Z' &&
         equalIgnoringAsciiCase(name.substr(1), kPageSuffix);
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// kill with no signal: ESRCH says no process has that id. A process of
// another user (EPERM) is alive.
bool processIsGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}
}  // namespace

bool isOwnTempName(std::string_view name, long& pid) {
  if (!name.starts_with('.') || !name.ends_with(kTempSuffix)) return false;
  name = name.substr(1, name.size() - 1 - kTempSuffix.size());
  // Outputs hold dots themselves, so the last one splits: ".wrk.wrk.812-3.tmp" is cut to
  // "wrk.wrk.812-3", then to "wrk.wrk" and "812-3".
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view stamp = name.substr(dot + 1);  // <pid>-<n>
  std::size_t dash = stamp.find('-');
  // At most nine digits may stand before the dash, so stol cannot overflow and the id fits pid_t.
  if (dash == std::string_view::npos || !allDigits(stamp.substr(0, dash)) ||
      !allDigits(stamp.substr(dash + 1)) || dash > 9) {
    return false;
  }
  if (!isOutputName(name.substr(0, dot))) return false;
  pid = std::stol(std::string(stamp.substr(0, dash)));
  // Id 0 is refused because kill would take it for the caller's whole process group.
  return pid > 0;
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
    // lstat does not follow links, so a symbolic link with a matching name is not a regular file
    // and stays.
    if (::lstat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != user) {
      continue;
    }
    if (::unlink(entry->d_name) == 0) ++removed;
  }
  ::closedir(folder);
  return removed;
}
