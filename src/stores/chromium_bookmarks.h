// The bookmarks of a Chromium-family profile's Bookmarks file (JSON with
// "roots"), read as a stream: each folder and link reported as it is read,
// nothing of the file held beyond the folders open at that point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "import/bookmark_tree.h"
#include "import/byte_source.h"
#include "stores/store_text.h"

// The parser reads no longer than this without an event: the longest string
// it holds whole, as the HTML import's longest token.
inline constexpr std::size_t kLongestJsonToken = std::size_t{2} * 1024 * 1024;
// Bookmark nodes open at once, far past any browser's own (its JSON reader
// stops at 200); each costs its name and address while open.
inline constexpr std::size_t kDeepestJsonNodes = 100'000;

struct ChromiumRead {
  enum class End {
    kDone,
    kNotBookmarks,  // valid JSON without a "roots" object: nothing was sent
    kBadJson,       // message holds the parser's place and reason
    kTooLong,       // a string (or blank) of over kLongestJsonToken
    kTooDeep,       // nodes nested deeper than kDeepestJsonNodes
    kReadError,     // error holds errno
    kStopped,       // the sink stopped
  };
  End end = End::kDone;
  std::string message;
  int error = 0;
  std::uint64_t undecodableBytes = 0;  // of the file's bytes, before the parser saw them
};

// The bookmarks bar is a folder at the top; what "other" and "synced" hold
// comes at the top, each root where the file has it (the browser writes them
// in its export's order). A node with "children" is a folder, one of type
// "url" a link. Titles and addresses go through text.
ChromiumRead readChromiumBookmarks(ByteSource& source, BookmarkSink& sink, StoreText& text);
// What stopped a reading that did not end kDone, kNotBookmarks or kStopped,
// naming source; empty for those.
std::string chromiumFailure(const ChromiumRead& read, const std::string& source);
