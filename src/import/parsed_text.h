// A link's text as the parser hands it over, made what a browser shows where
// the parser reads references by older rules.
#pragma once

#include <string>
#include <string_view>

#include "import/link_line.h"

// Appends text, numeric references to 80h-9Fh made the windows-1252
// characters that a browser shows for them (the parser makes C1 controls).
void appendParsedText(TitleText& title, std::string_view text);

// Whether piece, handed over right after a lone "&", is the name of a
// reference the parser could not resolve (it has just read "&" piece, or
// "&" piece ";"), as opposed to text after a real ampersand.
bool isUnresolvedReference(std::string_view inputBefore, std::string_view piece);

// What a browser shows for the numeric reference that ends inputBefore and
// that the parser dropped: U+FFFD for one with digits (&#0;, a surrogate,
// past U+10FFFF), the text as written for one without ("&#;", "&#x;").
std::string droppedNumericReference(std::string_view inputBefore);
