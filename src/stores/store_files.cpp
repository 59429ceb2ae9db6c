/*
 * Opens an input, checks that it is a regular file, and reads it in blocks up to a bound.
 * readSmallFile joins these steps and closes the descriptor whether the read succeeds or fails.
 */
#include "stores/store_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/descriptor_io.h"
#include "core/failure_reason.h"
#include "core/input_open.h"

namespace {
constexpr std::size_t kReadBlock = std::size_t{64} * 1024;
}  // namespace

FileResult<int> openRegularInput(const std::string& name) {
  FileResult<int> opened = openInput(name);
  if (!opened) return opened;
  struct stat info {};
  int error = 0;
  // Asked of the descriptor, not the name, so the file checked is the one read even if the name is
  // replaced meanwhile.
  if (::fstat(*opened, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = kNotRegularFile;
  }
  if (error == 0) return opened;
  ::close(*opened);
  return FileError{FileAction::kRead, name, error};
}

bool readUpTo(int fd, std::string& bytes, std::size_t limit) {
  // The limit counts only new bytes: with 100 already held and a limit of 512, reading stops at
  // 612.
  const std::size_t end = bytes.size() + limit;
  while (bytes.size() < end) {
    const std::size_t at = bytes.size();
    bytes.resize(std::min(end, at + kReadBlock));
    const ssize_t n =
        readSome(fd, std::nullopt,
                 std::span(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, bytes.size() - at));
    // Trims the block to what arrived; a failed read keeps the earlier bytes.
    bytes.resize(at + static_cast<std::size_t>(n < 0 ? 0 : n));
    if (n < 0) return false;
    if (n == 0) break;
  }
  return true;
}

FileResult<std::string> readSmallFile(const std::string& name, std::size_t limit) {
  FileResult<int> opened = openRegularInput(name);
  if (!opened) return opened.failure();
  std::string bytes;
  // One byte past the limit tells a file that is too long.
  const bool read = readUpTo(*opened, bytes, limit + 1);
  // Taken before close, which may change errno.
  const int error = read ? (bytes.size() > limit ? EFBIG : 0) : errno;
  ::close(*opened);
  if (error != 0) return FileError{FileAction::kRead, name, error};
  return bytes;
}
