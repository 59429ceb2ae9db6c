#include "terminal/exit_cursor.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/prompt_cursor.h"
#include "terminal/signals.h"

namespace {
// A cursor move of terminfo, padding included, is a few dozen bytes at most.
constexpr std::size_t kMaxBytes = 128;
constexpr std::string_view kFreshLine = "\r\n";

struct ExitBytes {
  int fd = -1;
  std::size_t size = 0;
  char bytes[kMaxBytes] = {};
};

// Two places, filled in turn by the thread that draws: a handler reads the
// one last published while the other is being written.
ExitBytes gPlaces[2];
std::atomic<int> gCurrent{-1};  // -1: nothing to write

void publish(int fd, std::string_view bytes) noexcept {
  if (bytes.size() > kMaxBytes) bytes = kFreshLine;
  const int next = gCurrent.load() == 0 ? 1 : 0;
  ExitBytes& place = gPlaces[next];
  place.fd = fd;
  place.size = bytes.size();
  std::memcpy(place.bytes, bytes.data(), bytes.size());
  gCurrent.store(next);
}
}  // namespace

std::string exitCursorBytes(const TextGrid& grid, int rows, const MoveCursor& moveTo) {
  const CursorPosition at = promptCursor(grid);
  if (at.row < rows) return moveTo(at.row, at.column);
  return moveTo(rows - 1, 0) + '\n';
}

void noteScreenShown(int fd, const TextGrid& grid, int rows, const MoveCursor& moveTo) {
  publish(fd, exitCursorBytes(grid, rows, moveTo));
}

std::string shellExitCursorBytes(const TextGrid& grid) {
  const int down = promptCursor(grid).row - grid.cursor().row;
  return '\r' + std::string(static_cast<std::size_t>(std::clamp(down, 1, TextGrid::kRows)), '\n');
}

void noteShellScreen(int fd, const TextGrid& grid) {
  publish(fd, shellExitCursorBytes(grid));
}

void forgetScreen() noexcept {
  gCurrent.store(-1);
}

void putCursorUnderScreen() noexcept {
  const int current = gCurrent.load();
  if (current < 0) return;
  const ExitBytes& place = gPlaces[current];
  TerminalStopsBlocked stops;
  const int saved = errno;
  std::size_t done = 0;
  while (done < place.size) {
    ssize_t n = ::write(place.fd, place.bytes + done, place.size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  errno = saved;
}
