/*
 * Mends link text where the parser and browsers differ on character references. appendParsedText
 * feeds a TitleText, while the other two functions look back through the input already read to
 * learn how a reference was written.
 */
#include "import/parsed_text.h"

#include <algorithm>
#include <cstdint>

#include "core/letters.h"
#include "import/utf8_converter.h"
#include "import/windows_1252.h"

namespace {
bool isNameCharacter(char c) {
  return (upperAscii(c) >= 'A' && upperAscii(c) <= 'Z') || (c >= '0' && c <= '9');
}
}  // namespace

void appendParsedText(TitleText& title, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    auto lead = static_cast<std::uint8_t>(text[at]);
    auto next = static_cast<std::uint8_t>(text[at + 1]);
    // C2 80 to C2 9F is the UTF-8 of U+0080 to U+009F, and the second byte equals the code point,
    // so it indexes the table: C2 93 gives U+201C.
    if (lead != 0xC2 || next < 0x80 || next > 0x9F) continue;
    title.append(text.substr(from, at - from));
    std::string character;
    appendUtf8(character, kWindows1252[next]);
    title.append(character);
    from = at + 2;
    ++at;
  }
  title.append(text.substr(from));
}

bool isUnresolvedReference(std::string_view inputBefore, std::string_view piece) {
  if (piece.empty() || !std::all_of(piece.begin(), piece.end(), isNameCharacter)) return false;
  if (inputBefore.ends_with(";")) inputBefore.remove_suffix(1);
  // The strict > leaves room for the '&' in front of piece, which the index below reads.
  return inputBefore.size() > piece.size() && inputBefore.ends_with(piece) &&
         inputBefore[inputBefore.size() - piece.size() - 1] == '&';
}

std::string droppedNumericReference(std::string_view inputBefore) {
  std::size_t start = inputBefore.rfind("&#");
  std::string_view written =
      start == std::string_view::npos ? std::string_view() : inputBefore.substr(start);
  bool hasDigits =
      std::any_of(written.begin(), written.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (hasDigits || written.empty()) return "\xEF\xBF\xBD";
  return std::string(written);
}
