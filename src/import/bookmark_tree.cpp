#include "import/bookmark_tree.h"

#include <utility>

std::size_t BookmarkTreeBuilder::add(BookmarkNode node) {
  tree_.nodes.push_back(std::move(node));
  std::size_t index = tree_.nodes.size() - 1;
  tree_.nodes[open_.back()].children.push_back(index);
  return index;
}

void BookmarkTreeBuilder::openFolder(std::string_view name) {
  open_.push_back(add(BookmarkNode::folder(collapseWhitespace(name))));
}

void BookmarkTreeBuilder::closeFolder() {
  if (open_.size() > 1) open_.pop_back();
}

void BookmarkTreeBuilder::link(std::string_view href, std::string_view title) {
  add(BookmarkNode::link(href, title));
}

ImportResult importFolder(const BookmarkTree& tree, std::size_t folder,
                          const LinkLineOptions& options) {
  ImportResult result;
  auto keep = [&result](std::string_view line) {
    result.dataFile.append(line);
    return true;
  };
  std::vector<std::size_t> pending{folder};
  while (!pending.empty()) {
    const BookmarkNode& node = tree.nodes[pending.back()];
    pending.pop_back();
    if (!node.isFolder) {
      takeLink(result, node.href, node.name, options, keep);
      continue;
    }
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) pending.push_back(*it);
  }
  return result;
}
