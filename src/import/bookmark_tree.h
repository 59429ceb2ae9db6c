// A browser's bookmarks as a tree of folders and links, built from the events
// of any source (a profile's store, an HTML export), and the data file of the
// links under one of its folders.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_links.h"
#include "import/link_line.h"

// What a reader of bookmarks reports, in the browser's own order: a folder's
// name when it opens, then what it holds, then its close.
class BookmarkSink {
 public:
  virtual ~BookmarkSink() = default;
  virtual void openFolder(std::string_view name) = 0;
  virtual void closeFolder() = 0;
  virtual void link(std::string_view href, std::string_view title) = 0;
};

struct BookmarkNode {
  static BookmarkNode folder(std::string_view name) { return {true, std::string(name), {}, {}}; }
  static BookmarkNode link(std::string_view href, std::string_view title) {
    return {false, std::string(title), std::string(href), {}};
  }
  bool isFolder = false;
  std::string name;                   // a folder's name, a link's title
  std::string href;                   // a link's address
  std::vector<std::size_t> children;  // folders only, indexes into BookmarkTree::nodes
};

// nodes[0] is the top: the folder that holds the top folders and the links
// outside any folder.
struct BookmarkTree {
  std::vector<BookmarkNode> nodes{BookmarkNode::folder({})};
};

// Builds a tree from the events; a close without an open is ignored, and
// folders left open are closed at the end.
class BookmarkTreeBuilder final : public BookmarkSink {
 public:
  void openFolder(std::string_view name) override;
  void closeFolder() override;
  void link(std::string_view href, std::string_view title) override;
  const BookmarkTree& tree() const { return tree_; }

 private:
  std::size_t add(BookmarkNode node);
  BookmarkTree tree_;
  std::vector<std::size_t> open_{0};
};

// The data file of the links under a folder (every one at any depth, in
// order), each through linkLine, the skipped ones counted.
ImportResult importFolder(const BookmarkTree& tree, std::size_t folder,
                          const LinkLineOptions& options);
