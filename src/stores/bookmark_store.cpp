#include "stores/bookmark_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "core/file_error.h"
#include "import/bookmark_tree.h"
#include "import/html_folders.h"
#include "stores/browser_profiles.h"
#include "stores/chromium_bookmarks.h"
#include "stores/firefox_places.h"
#include "stores/folder_by_name.h"
#include "stores/store_kind.h"

namespace {
constexpr std::size_t kReadBlock = std::size_t{64} * 1024;

// Up to limit bytes of a file (all of it without one), or nullopt with errno set.
std::optional<std::string> readFile(const std::string& name, std::size_t limit) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  std::vector<char> block(kReadBlock);
  while (limit == 0 || bytes.size() < limit) {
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
  if (limit != 0 && bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

std::string readFailure(const std::string& name) {
  return failureText({FileAction::kRead, name, errno});
}

StoreImport failed(StoreImport store, std::string error) {
  store.outcome = StoreImport::Outcome::kFailed;
  store.error = std::move(error);
  return store;
}

StoreImport unreadable(StoreImport store) {
  std::string error = readFailure(store.source);
  return failed(std::move(store), std::move(error));
}

// The tree's links, or the folder's when one is asked for.
StoreImport linesOf(StoreImport store, const BookmarkTree& tree, const StoreOptions& options) {
  std::size_t folder = 0;
  if (!options.folder.empty()) {
    auto found = findFolder(tree, options.folder);
    if (const auto* error = std::get_if<std::string>(&found)) {
      std::string message = *error + " (in " + store.source + ")";
      return failed(std::move(store), std::move(message));
    }
    folder = std::get<std::size_t>(found);
  }
  store.outcome = StoreImport::Outcome::kImported;
  store.result = importFolder(tree, folder, options.lines);
  return store;
}
}  // namespace

StoreImport importBookmarkStore(const std::string& name, const StoreOptions& options) {
  StoreImport store;
  store.source = name;
  if (std::optional<Browser> browser = browserNamed(name)) {
    ProfileStore profile = defaultProfileStore(*browser, userProfileHomes());
    if (!profile.error.empty()) return failed(std::move(store), profile.error);
    store.source = profile.path;
    store.fromProfile = true;
  }
  std::optional<std::string> head = readFile(store.source, kStoreKindBytes);
  if (!head) return unreadable(std::move(store));
  const StoreKind kind = storeKindOf(*head);
  if (kind == StoreKind::kHtml && options.folder.empty()) return store;

  BookmarkTreeBuilder builder;
  if (kind == StoreKind::kSqlite) {
    if (std::string error = readFirefoxPlaces(store.source, builder); !error.empty()) {
      return failed(std::move(store), error);
    }
    return linesOf(std::move(store), builder.tree(), options);
  }
  std::optional<std::string> text = readFile(store.source, 0);
  if (!text) return unreadable(std::move(store));
  if (kind == StoreKind::kJson && readChromiumBookmarks(*text, builder)) {
    return linesOf(std::move(store), builder.tree(), options);
  }
  // A JSON file that is not a Bookmarks file is read as any other file.
  if (options.folder.empty()) return store;
  readHtmlFolders(*text, builder);
  return linesOf(std::move(store), builder.tree(), options);
}
