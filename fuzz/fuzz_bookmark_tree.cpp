// Any bytes as a Chromium Bookmarks file and as an HTML bookmark export: the
// tree they make is whole (every link under the top once, each imported or
// counted), and every folder is found again by its own path.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/byte_text.h"
#include "import/bookmark_tree.h"
#include "import/html_folders.h"
#include "stores/chromium_bookmarks.h"
#include "stores/folder_by_name.h"

namespace {
void check(const BookmarkTree& tree) {
  std::size_t links = 0;
  for (const BookmarkNode& node : tree.nodes) links += node.isFolder ? 0 : 1;
  ImportResult all = importFolder(tree, 0, {});
  if (all.imported + std::accumulate(all.skipped.begin(), all.skipped.end(), std::size_t{0}) !=
      links) {
    std::abort();
  }
  // Each folder's path, from the top down; a folder named like another's path
  // may be found for it, so only a folder whose path is unique is checked.
  std::vector<std::pair<std::size_t, std::string>> pending{{0, ""}};
  std::vector<std::pair<std::size_t, std::string>> folders;
  while (!pending.empty()) {
    auto [node, path] = pending.back();
    pending.pop_back();
    if (node != 0) folders.emplace_back(node, path);
    for (std::size_t child : tree.nodes[node].children) {
      if (!tree.nodes[child].isFolder) continue;
      pending.emplace_back(
          child, node == 0 ? tree.nodes[child].name : path + "/" + tree.nodes[child].name);
    }
  }
  for (const auto& [node, path] : folders) {
    std::size_t samePath = 0;
    std::size_t sameName = 0;
    for (const auto& [other, otherPath] : folders) {
      samePath += otherPath == path ? 1 : 0;
      sameName += tree.nodes[other].name == path ? 1 : 0;
    }
    if (samePath != 1 || sameName > 1) continue;
    auto found = findFolder(tree, path);
    if (!std::holds_alternative<std::size_t>(found)) std::abort();
    if (sameName == 0 && std::get<std::size_t>(found) != node) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = asText({data, size});
  BookmarkTreeBuilder fromJson;
  if (readChromiumBookmarks(text, fromJson)) check(fromJson.tree());
  BookmarkTreeBuilder fromHtml;
  readHtmlFolders(text, fromHtml);
  check(fromHtml.tree());
  return 0;
}
