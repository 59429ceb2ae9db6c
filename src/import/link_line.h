// One data-file line for one link, `<a href="URL">TITLE</a><br>`: its address and
// title cleaned up and escaped, or the reason the link is left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "core/line_limit.h"

// The bytes a data-file line may hold before its LF.
inline constexpr std::size_t kLongestLinkLine = kLongestLineBeforeLf;

// Why a link gives no line.
enum class SkipReason {
  kNoAddress,   // an empty href: the page itself, nothing to index
  kPlaceQuery,  // a browser-internal query (place:) that no page can open
  kScript,      // it runs script when clicked (javascript:, vbscript:, data:)
  kTooLong,     // its line would pass kLongestLinkLine
};

// The address as a browser reads an href: C0 controls and spaces trimmed at
// both ends, tabs and line breaks inside removed.
std::string cleanAddress(std::string_view href);

// The text with every run of whitespace and control characters made one
// space, and none at either end (cut as TitleText cuts it).
std::string collapseWhitespace(std::string_view text);

// A link's text as the parser hands it over, piece by piece: collapsed as
// collapseWhitespace collapses it, and cut past kLongestTitleKept bytes, a
// length that makes any line too long, so that an endless text takes no memory.
inline constexpr std::size_t kLongestTitleKept = kLongestLinkLine + 1;
class TitleText {
 public:
  void append(std::string_view piece);
  const std::string& text() const { return text_; }
  void clear() {
    text_.clear();
    blankPending_ = false;
  }

 private:
  std::string text_;
  bool blankPending_ = false;
};

// & < > and " as entities: the line stays valid HTML, and its only `">` is the
// one that ends the link tag, where the data-file scan looks for it.
std::string escapeMarkup(std::string_view text);

// Schemes of a cleaned address, letter case aside.
bool runsScript(std::string_view address);
bool isPlaceQuery(std::string_view address);

struct LinkLineOptions {
  bool keepScriptLinks = false;
};

// The line for a link (without its LF) from its href and text as parsed; a
// link without text takes its address as its title.
std::variant<std::string, SkipReason> linkLine(std::string_view href, std::string_view text,
                                               const LinkLineOptions& options);
