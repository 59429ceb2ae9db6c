// One data-file line for one link, `<a href="URL">TITLE</a>`: its address and
// title cleaned up and escaped, or the reason the link is left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

// The bytes a data-file line may hold before its LF.
inline constexpr std::size_t kLongestLinkLine = 949;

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
// space, and none at either end.
std::string collapseWhitespace(std::string_view text);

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
