#include "import/html_folders.h"

#include <optional>
#include <string>
#include <vector>

#include "import/byte_source.h"
#include "import/encoding_choice.h"
#include "import/html_links.h"
#include "import/import_links.h"
#include "import/utf8_converter.h"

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

// The document as UTF-8, decoded as the import decodes any HTML file.
std::string decoded(std::string_view html) {
  MemorySource source(html);
  int error = 0;
  std::string_view head = html.substr(0, kHtmlProbeBytes);
  EncodingChoice choice = chooseEncoding(source, head, head.size() == html.size(), error);
  std::string text;
  Utf8Converter converter(choice.encoding);
  converter.convert(html.substr(choice.byteOrderMark), true, text);
  return text;
}
}  // namespace

void readHtmlFolders(std::string_view html, BookmarkSink& sink) {
  const std::string text = decoded(html);
  std::string_view rest = text;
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
  findLinks(
      [&rest](char* buffer, int size) {
        std::size_t n = std::min(rest.size(), static_cast<std::size_t>(size));
        rest.copy(buffer, n);
        rest.remove_prefix(n);
        return static_cast<int>(n);
      },
      [&](std::string_view href, std::string_view title) {
        pending.flushEmpty();
        sink.link(href, title);
        return true;
      },
      &outline);
  pending.flushEmpty();
  for (; !lists.empty(); lists.pop_back()) {
    if (lists.back()) sink.closeFolder();
  }
}
