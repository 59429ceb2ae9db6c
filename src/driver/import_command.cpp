#include "driver/import_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "import/bookmark_store.h"
#include "import/import_links.h"

namespace {
constexpr std::size_t kReadBlock = std::size_t{64} * 1024;

// The whole file, or nullopt with errno set.
std::optional<std::string> readWholeFile(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  std::array<char, kReadBlock> block{};
  for (;;) {
    ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(block.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Writes all of bytes to standard output; 0, or errno.
int writeOut(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}
}  // namespace

int runImport(const std::string& name, bool keepScriptLinks, const std::string& folder) {
  StoreImport store = importBookmarkStore(name, {{.keepScriptLinks = keepScriptLinks}, folder});
  if (store.fromProfile) std::fprintf(stderr, "quorvel: reading %s\n", store.source.c_str());
  if (store.outcome == StoreImport::Outcome::kFailed) {
    std::fprintf(stderr, "quorvel: %s\n", store.error.c_str());
    return 1;
  }
  const std::string& fileName = store.source;
  std::optional<std::string> html;
  if (store.outcome == StoreImport::Outcome::kNotAStore && !(html = readWholeFile(fileName))) {
    std::fprintf(stderr, "quorvel: could not read %s: %s\n", fileName.c_str(),
                 std::strerror(errno));
    return 1;
  }
  ImportResult result =
      html ? importLinks(*html, {.keepScriptLinks = keepScriptLinks}) : std::move(store.result);
  if (int error = writeOut(result.dataFile); error != 0) {
    std::fprintf(stderr, "quorvel: could not write the standard output: %s\n",
                 std::strerror(error));
    return 1;
  }
  std::fprintf(stderr, "quorvel: %s\n", importSummary(result, fileName).c_str());
  return result.imported == 0 ? 1 : 0;
}
