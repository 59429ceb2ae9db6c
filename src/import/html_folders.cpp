#include "import/html_folders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/html_links.h"

namespace {
// A heading whose list has not begun yet: it opens a folder when its list
// does, or an empty one when something else comes first.
class PendingFolder {
 public:
  explicit PendingFolder(BookmarkSink& sink) : sink_(sink) {}
  void expect(std::string_view name) {
    flushEmpty();
    name_ = std::string(name);
  }
  bool openWithList() {
    if (!name_) return false;
    sink_.openFolder(*name_);
    name_.reset();
    return true;
  }
  void flushEmpty() {
    if (openWithList()) sink_.closeFolder();
  }

 private:
  BookmarkSink& sink_;
  std::optional<std::string> name_;
};

}  // namespace

ImportResult readHtmlFolders(ByteSource& source, BookmarkSink& sink) {
  PendingFolder pending(sink);
  // For each list open: whether it is a folder's, to be closed with it.
  std::vector<bool> lists;
  OutlineTaker outline{[&pending](std::string_view heading) { pending.expect(heading); },
                       [&] { lists.push_back(pending.openWithList()); },
                       [&] {
                         pending.flushEmpty();
                         if (lists.empty()) return;
                         if (lists.back()) sink.closeFolder();
                         lists.pop_back();
                       }};
  ImportResult result = readHtmlLinks(
      source,
      [&](std::string_view href, std::string_view title) {
        pending.flushEmpty();
        sink.link(href, title);
        return !sink.stopped();
      },
      &outline);
  pending.flushEmpty();
  for (; !lists.empty(); lists.pop_back()) {
    if (lists.back()) sink.closeFolder();
  }
  return result;
}

ImportResult readHtmlFolders(std::string_view html, BookmarkSink& sink) {
  MemorySource source(html);
  return readHtmlFolders(source, sink);
}
