/*
 * Checks charset names and assembles the optional head lines in a fixed order, giving an empty
 * string when nothing is asked for.
 */
#include "markup/page_head.h"

#include <algorithm>

#include "markup/fragments.h"
#include "markup/html_escape.h"

namespace {
constexpr std::size_t kLongestCharsetName = 40;
}  // namespace

using namespace fragments;

bool isCharsetName(std::string_view name) {
  return !name.empty() && name.size() <= kLongestCharsetName &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == ':' || c == '+' || c == '-';
         });
}

std::string pageHead(const PageHead& head, std::string_view letter) {
  std::string lines;
  if (!head.charset.empty()) {
    // The name goes in unescaped, which relies on it having passed isCharsetName: none of the
    // characters allowed there can end the attribute.
    lines.append(kCharsetOpen).append(head.charset).append(kCharsetClose).append(kHeadLineEnd);
  }
  if (head.viewport || head.responsive) lines.append(kViewport).append(kHeadLineEnd);
  // No line end is added, as the style text already finishes with its own.
  if (head.responsive) lines.append(kResponsiveStyle);
  if (!head.title.empty()) {
    lines.append(kTitleOpen);
    appendEscaped(lines, head.title);
    if (!letter.empty()) appendEscaped(lines.append(kTitleLetter), letter);
    lines.append(kTitleClose).append(kHeadLineEnd);
  }
  return lines;
}
