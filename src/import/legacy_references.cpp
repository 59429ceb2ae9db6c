/*
 * Joins the characters of a matched legacy name, as UTF-8, to the unmatched rest of the name.
 */
#include "import/legacy_references.h"

#include <optional>

#include "import/named_references.h"
#include "import/utf8_converter.h"

std::string unterminatedReference(std::string_view name) {
  std::optional<NamedReference> legacy = matchNamedReference(name);
  std::string text;
  // A name that needs its semicolon counts as no match here.
  if (!legacy || legacy->withSemicolon) {
    text.append("&").append(name);
    return text;
  }
  for (char32_t codePoint : legacy->codePoints) {
    if (codePoint != 0) appendUtf8(text, codePoint);
  }
  text.append(name.substr(legacy->length));
  return text;
}
