#include "core/earlier_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/held_signals.h"
#include "core/temp_files.h"

namespace {
// Descriptors left for what the run still opens after holding (the settings
// file, the terminal's needs): under a low limit, fewer files are held.
constexpr rlim_t kDescriptorsKeptFree = 16;

bool leavesDescriptorsFree(int fd) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  return static_cast<rlim_t>(fd) + kDescriptorsKeptFree < limit.rlim_cur;
}
}  // namespace

EarlierFiles::EarlierFiles(EarlierFiles&& other) noexcept
    : name_(std::move(other.name_)),
      remover_(std::move(other.remover_)),
      held_(std::move(other.held_)),
      closer_(std::move(other.closer_)) {}

EarlierFiles::~EarlierFiles() {
  finish();
}

void EarlierFiles::remove(std::string tempName) noexcept {
  if (remover_.joinable()) remover_.join();
  if (!name_.empty()) forgetTempFile(name_.c_str());
  name_ = std::move(tempName);
  // The thread leaves the record alone: it belongs to this thread, which a
  // signal handler may interrupt to remove what is recorded. It starts with
  // every signal blocked, so that no handler runs on it while this thread
  // holds the signals back (files taking their names).
  HeldSignals held;
  try {
    remover_ = std::thread([name = name_] { ::unlink(name.c_str()); });
  } catch (const std::exception&) {
    ::unlink(name_.c_str());
  }
}

void EarlierFiles::hold(const std::string& name) noexcept {
  // O_PATH keeps the file without reading it, so a page the user made
  // unreadable is held all the same.
  int fd = ::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  bool keep = leavesDescriptorsFree(fd) && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              std::none_of(held_.begin(), held_.end(), [&info](int other) {
                struct stat seen {};
                return ::fstat(other, &seen) == 0 && seen.st_dev == info.st_dev &&
                       seen.st_ino == info.st_ino;
              });
  try {
    if (keep) {
      held_.push_back(fd);
      return;
    }
  } catch (const std::exception&) {
  }
  ::close(fd);
}

std::vector<int> EarlierFiles::takeHeld() noexcept {
  return std::exchange(held_, {});
}

void EarlierFiles::freeHeld() noexcept {
  if (held_.empty()) return;
  if (closer_.joinable()) closer_.join();
  std::vector<int> held = takeHeld();
  // Like the remover, the closer starts with every signal blocked: a handler
  // ending the run must not run on it while this thread ends the run too.
  HeldSignals blocked;
  try {
    closer_ = std::thread([held] {
      for (int fd : held) ::close(fd);
    });
  } catch (const std::exception&) {
    for (int fd : held) ::close(fd);
  }
}

void EarlierFiles::finish() noexcept {
  if (remover_.joinable()) remover_.join();
  if (closer_.joinable()) closer_.join();
  for (int fd : takeHeld()) ::close(fd);
  if (name_.empty()) return;
  forgetTempFile(name_.c_str());
  name_.clear();
}
