#include "alphabet/visible_text.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <optional>
#include <string>

#include "import/named_references.h"

namespace {
// The longest numeric reference looked at: "&#x10FFFF;".
constexpr int kLongestReference = 10;
constexpr UChar32 kLastCodePoint = 0x10FFFF;

bool isValidUtf8(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<std::int32_t>(bytes.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes.data(), i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// The character of the reference whose name or number runs from `from` to
// the semicolon at `end`, or -1.
UChar32 referenceValue(const icu::UnicodeString& text, std::int32_t from, std::int32_t end) {
  if (from < end && text[from] == u'#') {
    const bool hex = from + 1 < end && (text[from + 1] == u'x' || text[from + 1] == u'X');
    UChar32 value = 0;
    std::int32_t at = from + (hex ? 2 : 1);
    if (at == end) return -1;
    for (; at < end; ++at) {
      const int digit = u_digit(text[at], hex ? 16 : 10);
      if (digit < 0) return -1;
      value = value * (hex ? 16 : 10) + digit;
    }
    return value > 0 && value <= kLastCodePoint && !U_IS_SURROGATE(value) ? value : -1;
  }
  return -1;
}

// The named reference after the '&' at `at`, as a browser reads it; its
// length is set in `length` (the '&' left out).
std::optional<NamedReference> namedReference(const icu::UnicodeString& text, std::int32_t at) {
  std::string name;
  for (std::int32_t i = at + 1; i < text.length() && name.size() <= kLongestReferenceName; ++i) {
    if (text[i] > 0x7F) break;
    name.push_back(static_cast<char>(text[i]));
  }
  return matchNamedReference(name);
}

void appendCodePoint(std::u16string& out, UChar32 c) {
  if (U_IS_BMP(c)) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(U16_LEAD(c)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}

// The text without its tags and with its references decoded.
icu::UnicodeString readable(const icu::UnicodeString& text) {
  // Most titles hold neither: they are judged as they are.
  if (text.indexOf(u'<') < 0 && text.indexOf(u'&') < 0) return text;
  std::u16string out;
  const std::int32_t length = text.length();
  for (std::int32_t i = 0; i < length; ++i) {
    const char16_t c = text[i];
    if (c == u'<') {
      const std::int32_t close = text.indexOf(u'>', i);
      if (close < 0) break;  // an unclosed tag hides the rest, as a browser shows it
      i = close;
      continue;
    }
    if (c == u'&') {
      const std::int32_t semicolon = text.indexOf(u';', i, std::min(kLongestReference, length - i));
      const UChar32 value = semicolon < 0 ? -1 : referenceValue(text, i + 1, semicolon);
      if (value >= 0) {
        appendCodePoint(out, value);
        i = semicolon;
        continue;
      }
      if (auto named = namedReference(text, i)) {
        for (char32_t codePoint : named->codePoints) {
          if (codePoint != 0) appendCodePoint(out, static_cast<UChar32>(codePoint));
        }
        i += static_cast<std::int32_t>(named->length);
        continue;
      }
    }
    out.push_back(c);
  }
  return {out.data(), static_cast<std::int32_t>(out.size())};
}
}  // namespace

icu::UnicodeString visibleText(std::span<const std::uint8_t> line, int keyColumn) {
  if (keyColumn < 0 || static_cast<std::size_t>(keyColumn) >= line.size()) return {};
  std::span<const std::uint8_t> text = line.subspan(static_cast<std::size_t>(keyColumn));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text = text.first(text.size() - 1);
  }
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
  if (isValidUtf8(text)) return readable(icu::UnicodeString::fromUTF8(bytes));
  return readable(
      icu::UnicodeString(bytes.data(), static_cast<std::int32_t>(bytes.size()), "windows-1252"));
}
