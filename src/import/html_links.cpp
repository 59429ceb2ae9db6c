#include "import/html_links.h"

#include <gumbo.h>

#include <memory>
#include <span>

namespace {
// The parse errors of a damaged file are not wanted: none are recorded.
const GumboOptions kParseOptions = [] {
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  return options;
}();

struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const { gumbo_destroy_output(&kParseOptions, output); }
};
using ParsedDocument = std::unique_ptr<GumboOutput, GumboOutputDeleter>;

std::span<GumboNode* const> childrenOf(const GumboNode* node) {
  const GumboVector& children =
      node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  return {reinterpret_cast<GumboNode* const*>(children.data), children.length};
}

// Script and style bodies are not text a reader sees; a template is not shown.
bool isHidden(const GumboNode* node) {
  if (node->type == GUMBO_NODE_TEMPLATE) return true;
  GumboTag tag = node->v.element.tag;
  return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE;
}

// The text under a link, depth first. An explicit stack, because a damaged
// file can nest elements far deeper than a call stack should go.
std::string textUnder(const GumboNode* link) {
  std::string text;
  std::vector<const GumboNode*> pending{link};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        text += node->v.text.text;
        break;
      case GUMBO_NODE_ELEMENT:
        if (node != link && isHidden(node)) break;
        for (auto it = childrenOf(node).rbegin(); it != childrenOf(node).rend(); ++it) {
          pending.push_back(*it);
        }
        break;
      default:
        break;
    }
  }
  return text;
}
}  // namespace

std::vector<HtmlLink> findLinks(std::string_view html) {
  ParsedDocument document(gumbo_parse_with_options(&kParseOptions, html.data(), html.size()));
  std::vector<HtmlLink> links;
  if (!document) return links;
  std::vector<const GumboNode*> pending{document->document};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type == GUMBO_NODE_ELEMENT) {
      if (isHidden(node)) continue;
      if (node->v.element.tag == GUMBO_TAG_A) {
        const GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href");
        if (href != nullptr) links.push_back({href->value, textUnder(node)});
        // Links in a link are rare but possible (a table inside one): go on down.
      }
    } else if (node->type != GUMBO_NODE_DOCUMENT) {
      continue;
    }
    for (auto it = childrenOf(node).rbegin(); it != childrenOf(node).rend(); ++it) {
      pending.push_back(*it);
    }
  }
  return links;
}
