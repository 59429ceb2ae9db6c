/*
 * Gives views of the libxml2 input on both sides of the parser's position, and lets the parser
 * shrink that input. The views point into the parser's own buffer and own nothing, so take them
 * anew once the parser has moved on or dropReadInput has run.
 */
#include "import/parser_input.h"

#include <libxml/parserInternals.h>

#include <algorithm>

#include "core/letters.h"

std::string_view inputBefore(htmlParserCtxtPtr parser) {
  const xmlParserInputPtr input = parser->input;
  if (input == nullptr || input->cur == nullptr || input->base == nullptr) return {};
  return {reinterpret_cast<const char*>(input->base),
          static_cast<std::size_t>(input->cur - input->base)};
}

std::string_view inputAfter(htmlParserCtxtPtr parser) {
  const xmlParserInputPtr input = parser->input;
  if (input == nullptr || input->cur == nullptr || input->end == nullptr) return {};
  return {reinterpret_cast<const char*>(input->cur),
          static_cast<std::size_t>(input->end - input->cur)};
}

void dropReadInput(htmlParserCtxtPtr parser) {
  // The parser's own condition: much read, little left unread.
  constexpr std::ptrdiff_t kChunks = std::ptrdiff_t{2} * INPUT_CHUNK;
  const xmlParserInputPtr input = parser->input;
  if (input == nullptr || input->buf == nullptr || input->cur == nullptr) return;
  if (input->cur - input->base > kChunks && input->end - input->cur < kChunks) {
    xmlParserInputShrink(input);
  }
}

bool startsWithTag(std::string_view text, std::string_view lowerName) {
  // One byte after the name is required too, so "<a" at the end of the text gives false and the
  // read of after stays in range.
  if (text.size() <= lowerName.size() + 1 || text[0] != '<') return false;
  std::string_view name = text.substr(1, lowerName.size());
  if (!std::equal(name.begin(), name.end(), lowerName.begin(),
                  [](char have, char want) { return lowerAscii(have) == want; })) {
    return false;
  }
  // The name must end here: for "a", "<a href" matches and "<abbr" does not.
  char after = text[lowerName.size() + 1];
  return after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' ||
         after == '\r' || after == '\f';
}
