// The input around the HTML parser's position while it calls the handler: it
// tells what the parser has just read (an end tag of its own, "/>", a
// reference) and what it is about to read.
#pragma once

#include <libxml/HTMLparser.h>

#include <string_view>

// The input just before the parser's position, as far back as it still holds.
std::string_view inputBefore(htmlParserCtxtPtr parser);

// The input from the parser's position on, as far as it has read it.
std::string_view inputAfter(htmlParserCtxtPtr parser);

// Lets the parser drop the input it has read, as it does itself after text
// and comments but not after tags: a file of tags alone would otherwise be held
// whole. Called only from the element handlers, where the parser keeps no
// pointer into its input (names are interned, attribute values copied).
void dropReadInput(htmlParserCtxtPtr parser);

// Whether text begins with the start tag <lowerName (any letter case) and
// nothing else of a longer name.
bool startsWithTag(std::string_view text, std::string_view lowerName);
