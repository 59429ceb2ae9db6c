/*
 * Builds the optional head lines as one string and tests charset names for them. pageHead puts the
 * name into the attribute unescaped and does not test it, so a name has to pass isCharsetName
 * first.
 */
#include "markup/page_head.h"

#include <algorithm>

namespace {
constexpr std::size_t kLongestCharsetName = 40;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kCharsetOpen = "<meta charset=\"";
constexpr std::string_view kCharsetClose = "\">";
constexpr std::string_view kViewport =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
}  // namespace

bool isCharsetName(std::string_view name) {
  // The allowed set has no quote, angle bracket or space, so an accepted name cannot end the
  // attribute. The ranges are plain ASCII and do not depend on the locale.
  return !name.empty() && name.size() <= kLongestCharsetName &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == ':' || c == '+' || c == '-';
         });
}

std::string pageHead(const PageHead& head) {
  std::string lines;
  if (!head.charset.empty()) {
    lines.append(kCharsetOpen).append(head.charset).append(kCharsetClose).append(kLineEnd);
  }
  if (head.viewport) lines.append(kViewport).append(kLineEnd);
  return lines;
}
