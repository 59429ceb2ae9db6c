/*
 * Gives the text for a character reference written without its ';'. The longest legacy name that
 * the given name begins with is replaced by its character, looked up in libxml2's entity table and
 * written as UTF-8, and the rest follows unchanged.
 */
#include "import/legacy_references.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>

#include "core/letters.h"
#include "import/utf8_converter.h"

namespace {
// The names a browser reads without a ';' (the HTML standard's list).
constexpr std::array<std::string_view, 106> kLegacyNames = {
    "AElig",  "AMP",    "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",   "COPY",
    "Ccedil", "ETH",    "Eacute", "Ecirc",  "Egrave", "Euml",   "GT",     "Iacute", "Icirc",
    "Igrave", "Iuml",   "LT",     "Ntilde", "Oacute", "Ocirc",  "Ograve", "Oslash", "Otilde",
    "Ouml",   "QUOT",   "REG",    "THORN",  "Uacute", "Ucirc",  "Ugrave", "Uuml",   "Yacute",
    "aacute", "acirc",  "acute",  "aelig",  "agrave", "amp",    "aring",  "atilde", "auml",
    "brvbar", "ccedil", "cedil",  "cent",   "copy",   "curren", "deg",    "divide", "eacute",
    "ecirc",  "egrave", "eth",    "euml",   "frac12", "frac14", "frac34", "gt",     "iacute",
    "icirc",  "iexcl",  "igrave", "iquest", "iuml",   "laquo",  "lt",     "macr",   "micro",
    "middot", "nbsp",   "not",    "ntilde", "oacute", "ocirc",  "ograve", "ordf",   "ordm",
    "oslash", "otilde", "ouml",   "para",   "plusmn", "pound",  "quot",   "raquo",  "reg",
    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "thorn",  "times",  "uacute",
    "ucirc",  "ugrave", "uml",    "uuml",   "yacute", "yen",    "yuml",
};

// The character of a legacy name: the upper-case AMP, COPY, GT, LT, QUOT and
// REG are their lower-case names, which the parser's table holds.
unsigned codePointOf(std::string_view name) {
  constexpr std::array<std::string_view, 6> kUpperCaseNames = {"AMP", "COPY", "GT",
                                                               "LT",  "QUOT", "REG"};
  std::string lookup(name);
  // Only these six are lowered, because case tells other names apart: "Eacute" and "eacute" are
  // different characters.
  if (std::find(kUpperCaseNames.begin(), kUpperCaseNames.end(), name) != kUpperCaseNames.end()) {
    std::transform(lookup.begin(), lookup.end(), lookup.begin(),
                   [](char c) { return lowerAscii(c); });
  }
  const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(lookup.c_str()));
  // 0 can stand for "not found", as no legacy name means U+0000.
  return entity == nullptr ? 0 : entity->value;
}
}  // namespace

std::string unterminatedReference(std::string_view name) {
  std::string_view longest;
  for (std::string_view legacy : kLegacyNames) {
    // Comparing lengths makes the result independent of the list's order.
    if (name.starts_with(legacy) && legacy.size() > longest.size()) longest = legacy;
  }
  unsigned codePoint = longest.empty() ? 0 : codePointOf(longest);
  std::string text;
  // No legacy name fits, so the reference stays as written: "foo" gives "&foo", and an empty name
  // a lone "&".
  if (codePoint == 0) {
    text.append("&").append(name);
    return text;
  }
  appendUtf8(text, codePoint);
  text.append(name.substr(longest.size()));
  return text;
}
