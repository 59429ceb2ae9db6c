// The HTML standard's named character references, matched after an '&' as a
// browser's tokenizer matches them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The longest name of the list, its ';' left out.
inline constexpr std::size_t kLongestReferenceName = 31;

struct NamedReference {
  std::size_t length = 0;                // bytes it takes after the '&', its ';' among them
  bool withSemicolon = false;            // written with its ';'
  std::array<char32_t, 2> codePoints{};  // the second 0 for one code point
};

// The reference that text (what follows an '&') begins with, as a browser
// takes it: a name of the list and its ';', else the longest legacy name,
// which a browser also reads without one ("&notit;" is "&not" and "it;").
// None when text begins with neither.
std::optional<NamedReference> matchNamedReference(std::string_view text);

// The length of the run of ASCII letters and digits that text begins with,
// counted no further than kLongestReferenceName + 1.
std::size_t referenceNameRun(std::string_view text);
