#include "import/html_links.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "import/legacy_references.h"
#include "import/link_line.h"
#include "import/parsed_text.h"
#include "import/parser_input.h"
#include "import/reference_rewriter.h"
#include "import/utf8_converter.h"

namespace {
// Elements whose content a browser does not read as markup, or does not show:
// no link and no link text comes from inside them.
constexpr std::array<std::string_view, 9> kHiddenElements = {
    "title", "textarea", "script", "style", "xmp", "iframe", "noembed", "plaintext", "template"};

// The parser's code for an end tag that closes no open element.
constexpr int kStrayEndTag = XML_ERR_TAG_NAME_MISMATCH;

bool isHidden(std::string_view name) {
  return std::find(kHiddenElements.begin(), kHiddenElements.end(), name) != kHiddenElements.end();
}

std::string_view nameOf(const xmlChar* name) {
  return name == nullptr ? std::string_view() : reinterpret_cast<const char*>(name);
}

// The state of the parse that the handler keeps: the link being read, and
// whether the parse is inside an element that hides its content.
struct LinkReader {
  const LinkTaker* take = nullptr;
  const OutlineTaker* outline = nullptr;  // null: no outline wanted
  bool headingOpen = false;
  TitleText heading;
  htmlParserCtxtPtr parser = nullptr;
  bool linkOpen = false;
  // The parser ended the link early where a browser keeps it open (a
  // self-closing <a/>, a table inside the link): its text goes on until its
  // own end tag, which the parser then reports as a stray one.
  bool linkHeld = false;
  std::string href;
  TitleText title;
  // A lone "&" of the link's text, held until the next piece says whether it
  // began a reference the parser could not resolve.
  bool ampersandHeld = false;
  int hiddenDepth = 0;
  bool plaintext = false;  // a browser reads all that follows <plaintext> as text
  bool stopped = false;
  bool readError = false;
  // Input read since the parser last called the handler, and whether that
  // passed kLongestToken.
  std::size_t readSinceEvent = 0;
  bool tokenTooLong = false;
  bool tooDeep = false;
};

// The reader, for a call of the handler: the parser is making progress.
LinkReader& readerOf(void* context) {
  auto& reader = *static_cast<LinkReader*>(static_cast<htmlParserCtxtPtr>(context)->_private);
  reader.readSinceEvent = 0;
  return reader;
}

void onComment(void* context, const xmlChar* /*text*/) {
  readerOf(context);
}

void releaseAmpersand(LinkReader& reader) {
  if (reader.ampersandHeld) reader.title.append("&");
  reader.ampersandHeld = false;
}

void closeLink(LinkReader& reader) {
  releaseAmpersand(reader);
  if (!reader.linkOpen) return;
  reader.linkOpen = false;
  reader.linkHeld = false;
  if (!reader.stopped && !(*reader.take)(reader.href, reader.title.text())) {
    reader.stopped = true;
    xmlStopParser(reader.parser);
  }
}

// Whether the parser ends an <a> where a browser keeps it open: the "/>" of
// <a .../> (read just now), or a table or fieldset about to start, which
// the parser does not let a link hold.
bool browserKeepsLinkOpen(const LinkReader& reader) {
  std::string_view after = inputAfter(reader.parser);
  return inputBefore(reader.parser).ends_with("/>") || startsWithTag(after, "table") ||
         startsWithTag(after, "fieldset");
}

void readStart(LinkReader& reader, std::string_view name, const xmlChar** attributes) {
  if (reader.plaintext) return;
  if (isHidden(name)) {
    ++reader.hiddenDepth;
    reader.plaintext = name == "plaintext";
    return;
  }
  if (reader.hiddenDepth > 0) return;
  releaseAmpersand(reader);
  if (reader.outline != nullptr) {
    if (name == "h3") {
      reader.headingOpen = true;
      reader.heading.clear();
    } else if (name == "dl") {
      closeLink(reader);
      reader.outline->listStart();
    }
  }
  // A browser's definition list items close a link left open in the one before.
  if (name == "dt" || name == "dd") closeLink(reader);
  if (name != "a") return;
  closeLink(reader);
  for (const xmlChar** at = attributes; at != nullptr && at[0] != nullptr; at += 2) {
    if (nameOf(at[0]) != "href") continue;
    reader.href = nameOf(at[1]);
    reader.title.clear();
    reader.linkOpen = true;
    return;
  }
}

void readEnd(LinkReader& reader, std::string_view name) {
  if (reader.plaintext) return;
  if (isHidden(name)) {
    reader.hiddenDepth = std::max(reader.hiddenDepth - 1, 0);
    return;
  }
  if (reader.hiddenDepth == 0) releaseAmpersand(reader);
  if (reader.outline != nullptr && reader.hiddenDepth == 0) {
    if (name == "h3" && reader.headingOpen) {
      reader.headingOpen = false;
      reader.outline->heading(reader.heading.text());
    } else if (name == "dl") {
      closeLink(reader);
      reader.outline->listEnd();
    }
  }
  if (name != "a" || !reader.linkOpen || reader.linkHeld || reader.hiddenDepth > 0) return;
  if (browserKeepsLinkOpen(reader)) {
    reader.linkHeld = true;
    return;
  }
  closeLink(reader);
}

void onStart(void* context, const xmlChar* rawName, const xmlChar** attributes) {
  LinkReader& reader = readerOf(context);
  if (reader.parser->nameNr > kDeepestNesting) {
    reader.tooDeep = true;
    xmlStopParser(reader.parser);
    return;
  }
  readStart(reader, nameOf(rawName), attributes);
  dropReadInput(reader.parser);
}

void onEnd(void* context, const xmlChar* rawName) {
  LinkReader& reader = readerOf(context);
  readEnd(reader, nameOf(rawName));
  dropReadInput(reader.parser);
}

void onText(void* context, const xmlChar* text, int length) {
  LinkReader& reader = readerOf(context);
  std::string_view piece(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  if (reader.headingOpen && !reader.linkOpen && reader.hiddenDepth == 0 && !reader.plaintext) {
    appendParsedText(reader.heading, piece);
  }
  if (!reader.linkOpen || reader.hiddenDepth > 0 || reader.plaintext) return;
  if (reader.ampersandHeld) {
    // The parser hands an unresolved reference over as "&" and then its name,
    // just read: "&copyb" or "&notit;" (the rewriter made the others numeric).
    reader.ampersandHeld = false;
    if (isUnresolvedReference(inputBefore(reader.parser), piece)) {
      reader.title.append(unterminatedReference(piece));
      return;
    }
    reader.title.append("&");
  }
  if (piece == "&") {
    reader.ampersandHeld = true;
    return;
  }
  appendParsedText(reader.title, piece);
}

// Errors are not reported. Two matter: an </a> the parser had already
// closed, which ends a held link where a browser ends it, and a numeric
// reference the parser drops.
void onError(void* context, const char* /*format*/, ...) {
  LinkReader& reader = readerOf(context);
  const xmlError& error = reader.parser->lastError;
  if (error.code == XML_ERR_INVALID_CHAR && error.message != nullptr &&
      std::string_view(error.message).starts_with("htmlParseCharRef")) {
    if (reader.linkOpen && reader.hiddenDepth == 0 && !reader.plaintext) {
      releaseAmpersand(reader);
      reader.title.append(droppedNumericReference(inputBefore(reader.parser)));
    }
    return;
  }
  if (reader.linkHeld && error.code == kStrayEndTag && error.str1 != nullptr &&
      std::strcmp(error.str1, "a") == 0) {
    closeLink(reader);
  }
}

struct SourceState {
  ReferenceRewriter* source;
  LinkReader* reader;
};

int readSource(void* context, char* buffer, int size) {
  auto* state = static_cast<SourceState*>(context);
  LinkReader& reader = *state->reader;
  const std::size_t held = inputBefore(reader.parser).size() + inputAfter(reader.parser).size();
  if (reader.readSinceEvent > kLongestToken || held > kLongestHeldInput) {
    // Ends the parser's input: what it holds is freed, and no link is lost
    // that a line could hold.
    reader.tokenTooLong = true;
    return 0;
  }
  int n = state->source->read(buffer, size);
  if (n < 0) reader.readError = true;
  if (n > 0) reader.readSinceEvent += static_cast<std::size_t>(n);
  return n < 0 ? 0 : n;
}

struct ParserDeleter {
  void operator()(htmlParserCtxtPtr parser) const { htmlFreeParserCtxt(parser); }
};
}  // namespace

ParseEnd findLinks(const HtmlSource& source, const LinkTaker& take, const OutlineTaker* outline) {
  std::unique_ptr<htmlParserCtxt, ParserDeleter> parser(htmlNewParserCtxt());
  if (!parser) return ParseEnd::kReadError;
  LinkReader reader;
  reader.take = &take;
  reader.outline = outline;
  reader.parser = parser.get();
  htmlSAXHandler handler{};
  handler.startElement = onStart;
  handler.endElement = onEnd;
  handler.characters = onText;
  handler.ignorableWhitespace = onText;
  handler.cdataBlock = onText;
  handler.error = onError;
  handler.comment = onComment;
  std::memcpy(parser->sax, &handler, sizeof handler);
  parser->_private = &reader;
  // References the parser does not know reach it as numeric ones.
  ReferenceRewriter rewritten(source);
  SourceState state{&rewritten, &reader};
  // The text is UTF-8 already (the converter made it so), whatever its <meta>
  // says. Implied elements stay: without them the parser drops the links of
  // most bookmark exports.
  constexpr int kOptions = HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;
  htmlDocPtr document =
      htmlCtxtReadIO(parser.get(), readSource, nullptr, &state, nullptr, "UTF-8", kOptions);
  if (document != nullptr) xmlFreeDoc(document);
  closeLink(reader);
  if (reader.readError) return ParseEnd::kReadError;
  if (reader.tokenTooLong) return ParseEnd::kTokenTooLong;
  if (reader.tooDeep) return ParseEnd::kTooDeep;
  return reader.stopped ? ParseEnd::kStopped : ParseEnd::kDocumentEnd;
}

std::vector<HtmlLink> findLinks(std::string_view html) {
  std::vector<HtmlLink> links;
  std::string clean;
  Utf8Converter converter({EncodingKind::kUtf8, std::string(kUtf8Name)});
  converter.convert(html, true, clean);
  std::string_view rest = clean;
  findLinks(
      [&rest](char* buffer, int size) {
        std::size_t n = std::min(rest.size(), static_cast<std::size_t>(size));
        std::memcpy(buffer, rest.data(), n);
        rest.remove_prefix(n);
        return static_cast<int>(n);
      },
      [&links](std::string_view href, std::string_view text) {
        links.push_back({std::string(href), std::string(text)});
        return true;
      });
  return links;
}
