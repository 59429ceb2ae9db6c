// Text from the user (a link target, a page title) written into a page: the
// characters that would end an attribute or begin markup go out as
// references, so no such text can break the page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest reference a character becomes: "&quot;".
inline constexpr std::size_t kLongestEscape = 6;

// The reference for c, or empty when c stands for itself.
constexpr std::string_view escapeOf(char c) {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};
  }
}

// Writes c or its reference at into (room for kLongestEscape); how many bytes.
inline std::size_t escapeInto(char c, char* into) {
  std::string_view text = escapeOf(c);
  if (text.empty()) {
    *into = c;
    return 1;
  }
  return text.copy(into, text.size());
}

inline void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    std::string_view reference = escapeOf(c);
    if (reference.empty()) {
      out.push_back(c);
    } else {
      out.append(reference);
    }
  }
}
