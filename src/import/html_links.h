// The links of an HTML document, found by a real HTML parser: every <a> with
// an href, in document order, with its address and its text as the parser
// decoded them (entities resolved, whitespace untouched).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HtmlLink {
  std::string href;
  std::string text;
};

// Parses html (read as UTF-8; bytes that are not become U+FFFD) the way a
// browser does, so unclosed and stray tags and any letter case are fine.
std::vector<HtmlLink> findLinks(std::string_view html);
