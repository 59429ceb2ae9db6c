#include "alphabet/visible_text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "import/named_references.h"

namespace {
// The longest numeric reference looked at: "&#x10FFFF;".
constexpr int kLongestReference = 10;
constexpr UChar32 kLastCodePoint = 0x10FFFF;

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

// The named reference after the '&' at `at`, as a browser reads it.
std::optional<NamedReference> namedReference(const char16_t* text, std::int32_t at,
                                             std::int32_t length) {
  char name[kLongestReferenceName + 1];
  std::size_t size = 0;
  for (std::int32_t i = at + 1; i < length && size < sizeof name; ++i) {
    if (text[i] > 0x7F) break;
    name[size++] = static_cast<char>(text[i]);
  }
  return matchNamedReference({name, size});
}

// The text without its tags and with its references decoded; the stretches
// between them go across at once.
icu::UnicodeString readable(icu::UnicodeString text) {
  const char16_t* chars = text.getBuffer();
  const std::int32_t length = text.length();
  std::int32_t i = 0;
  while (i < length && chars[i] != u'<' && chars[i] != u'&') ++i;
  // Most titles hold neither: they are judged as they are.
  if (i == length) return text;
  icu::UnicodeString out(chars, i);
  for (; i < length; ++i) {
    const std::int32_t from = i;
    while (i < length && chars[i] != u'<' && chars[i] != u'&') ++i;
    out.append(chars, from, i - from);
    if (i == length) break;
    if (chars[i] == u'<') {
      const std::int32_t close = text.indexOf(u'>', i);
      if (close < 0) break;  // an unclosed tag hides the rest, as a browser shows it
      i = close;
      continue;
    }
    const std::int32_t semicolon = text.indexOf(u';', i, std::min(kLongestReference, length - i));
    const UChar32 value = semicolon < 0 ? -1 : referenceValue(text, i + 1, semicolon);
    if (value >= 0) {
      out.append(value);
      i = semicolon;
      continue;
    }
    if (auto named = namedReference(chars, i, length)) {
      for (char32_t codePoint : named->codePoints) {
        if (codePoint != 0) out.append(static_cast<UChar32>(codePoint));
      }
      i += static_cast<std::int32_t>(named->length);
      continue;
    }
    out.append(chars[i]);
  }
  return out;
}

bool isHtmlSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// The blanks as a browser shows them: each run of them one space, none at
// either end, so that " Zebra" is filed under Z as a reader sees it.
icu::UnicodeString collapsed(icu::UnicodeString text) {
  const char16_t* chars = text.getBuffer();
  const std::int32_t length = text.length();
  bool shown = length == 0 || (!isHtmlSpace(chars[0]) && !isHtmlSpace(chars[length - 1]));
  for (std::int32_t i = 0; shown && i < length; ++i) {
    shown = !isHtmlSpace(chars[i]) || (chars[i] == u' ' && !isHtmlSpace(chars[i + 1]));
  }
  if (shown) return text;
  icu::UnicodeString out;
  bool blank = false;
  for (std::int32_t i = 0; i < length; ++i) {
    if (isHtmlSpace(chars[i])) {
      blank = !out.isEmpty();
      continue;
    }
    if (blank) out.append(u' ');
    blank = false;
    out.append(chars[i]);
  }
  return out;
}

// The bytes as UTF-8 in one pass, or nullopt when they are not valid UTF-8.
std::optional<icu::UnicodeString> fromUtf8(std::string_view bytes) {
  constexpr std::int32_t kRoom = 256;
  char16_t room[kRoom];
  std::int32_t units = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(room, kRoom, &units, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                &status);
  if (U_SUCCESS(status)) return icu::UnicodeString(room, units);
  if (status != U_BUFFER_OVERFLOW_ERROR) return std::nullopt;  // not UTF-8
  icu::UnicodeString text;
  status = U_ZERO_ERROR;
  char16_t* buffer = text.getBuffer(units);
  u_strFromUTF8(buffer, units, &units, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                &status);
  text.releaseBuffer(U_SUCCESS(status) ? units : 0);
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}
}  // namespace

icu::UnicodeString visibleText(std::span<const std::uint8_t> line, int keyColumn) {
  if (keyColumn < 0 || static_cast<std::size_t>(keyColumn) >= line.size()) return {};
  std::span<const std::uint8_t> text = line.subspan(static_cast<std::size_t>(keyColumn));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text = text.first(text.size() - 1);
  }
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
  if (std::optional<icu::UnicodeString> utf8 = fromUtf8(bytes)) {
    return collapsed(readable(std::move(*utf8)));
  }
  return collapsed(readable(
      icu::UnicodeString(bytes.data(), static_cast<std::int32_t>(bytes.size()), "windows-1252")));
}
