// Any bytes as a Chromium Bookmarks file (through its SAX reader) and as an
// HTML bookmark export: every link sent is imported or counted, and every
// folder is found again by its own path.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/byte_text.h"
#include "import/bookmark_tree.h"
#include "import/byte_source.h"
#include "import/html_folders.h"
#include "stores/chromium_bookmarks.h"
#include "stores/folder_by_name.h"

namespace {
// The outline and the links of the same events, at once.
class Both final : public BookmarkSink {
 public:
  void openFolder(std::string_view name) override {
    outline.openFolder(name);
    lines.openFolder(name);
  }
  void nameFolder(std::string_view name) override { outline.nameFolder(name); }
  void closeFolder() override {
    outline.closeFolder();
    lines.closeFolder();
  }
  void link(std::string_view href, std::string_view title) override {
    ++links;
    lines.link(href, title);
  }
  FolderOutlineBuilder outline;
  FolderLines lines{0, {}, [](std::string_view) { return true; }};
  std::size_t links = 0;
};

void check(Both& both) {
  const ImportResult& all = both.lines.result();
  if (all.imported + std::accumulate(all.skipped.begin(), all.skipped.end(), std::size_t{0}) !=
      both.links) {
    std::abort();
  }
  const FolderOutline& outline = both.outline.outline();
  // Each folder's path, from the top down; a folder named like another's path
  // may be found for it, so only a folder whose path is unique is checked.
  std::vector<std::string> paths(outline.folders.size());
  for (std::size_t i = 1; i < outline.folders.size(); ++i) {
    const OutlineFolder& folder = outline.folders[i];
    paths[i] = folder.parent == 0 ? folder.name : paths[folder.parent] + "/" + folder.name;
  }
  if (outline.folders.size() > 200) return;  // the pairs below are quadratic
  for (std::size_t i = 1; i < outline.folders.size(); ++i) {
    std::size_t samePath = 0;
    std::size_t sameName = 0;
    for (std::size_t j = 1; j < outline.folders.size(); ++j) {
      samePath += paths[j] == paths[i] ? 1 : 0;
      sameName += outline.folders[j].name == paths[i] ? 1 : 0;
    }
    if (samePath != 1 || sameName > 1 || (sameName == 1 && outline.folders[i].name != paths[i])) {
      continue;
    }
    // A folder with no name on the way has no path to be named by ("/F" names
    // a top folder F).
    const std::string& path = paths[i];
    if (path.empty() || path.front() == '/' || path.back() == '/' ||
        path.find("//") != std::string::npos) {
      continue;
    }
    auto found = findFolder(outline, paths[i]);
    if (!std::holds_alternative<std::size_t>(found)) std::abort();
    if (std::get<std::size_t>(found) != i) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = asText({data, size});
  {
    Both fromJson;
    MemorySource source(text);
    StoreText store;
    ChromiumRead read = readChromiumBookmarks(source, fromJson, store);
    if (read.end == ChromiumRead::End::kDone) check(fromJson);
  }
  Both fromHtml;
  readHtmlFolders(text, fromHtml);
  check(fromHtml);
  return 0;
}
