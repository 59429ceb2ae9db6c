// The document on its way to the parser, its named character references made
// numeric ones wherever a browser reads them. The parser knows only the old
// HTML names and reads the others as text, in link text and in addresses
// alike; a numeric reference it reads as a browser does, in both.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "import/html_links.h"

// The rewritten bytes of text, appended to out. A reference that may go on
// past the end of text is held in held until the next call; last says that
// text ends the document.
void rewriteReferences(std::string& held, std::string_view text, bool last, std::string& out);

// An HtmlSource of the rewritten document.
class ReferenceRewriter {
 public:
  explicit ReferenceRewriter(const HtmlSource& source) : source_(source) {}

  // As an HtmlSource reads: how many bytes, 0 at the end, -1 on a read error.
  int read(char* buffer, int size);

 private:
  const HtmlSource& source_;
  std::string read_;
  std::string held_;
  std::string ready_;
  std::size_t readyAt_ = 0;
  bool ended_ = false;
};
