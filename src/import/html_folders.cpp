#include "import/html_folders.h"

#include <gumbo.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

std::span<GumboNode* const> childrenOf(const GumboNode* node) {
  const GumboVector& children =
      node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  return {reinterpret_cast<GumboNode* const*>(children.data), children.length};
}

bool isHidden(const GumboNode* node) {
  if (node->type == GUMBO_NODE_TEMPLATE) return true;
  GumboTag tag = node->v.element.tag;
  return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE;
}

// The text under an element, depth first, script and style left out.
std::string textUnder(const GumboNode* top) {
  std::string text;
  std::vector<const GumboNode*> pending{top};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
        node->type == GUMBO_NODE_CDATA) {
      text += node->v.text.text;
    } else if (node->type == GUMBO_NODE_ELEMENT && (node == top || !isHidden(node))) {
      for (auto it = childrenOf(node).rbegin(); it != childrenOf(node).rend(); ++it) {
        pending.push_back(*it);
      }
    }
  }
  return text;
}

struct Step {
  const GumboNode* node;
  bool leaving = false;       // after the node's children
  bool closesFolder = false;  // a folder's list ends here
};

// A heading whose list has not begun yet: it opens a folder when its list
// does, or an empty one when something else comes first.
class PendingFolder {
 public:
  explicit PendingFolder(BookmarkSink& sink) : sink_(sink) {}
  void expect(std::string name) {
    flushEmpty();
    name_ = std::move(name);
  }
  bool openWithList() {
    if (!name_) return false;
    sink_.openFolder(*name_);
    name_.reset();
    return true;
  }
  void flushEmpty() {
    if (openWithList()) sink_.closeFolder();
  }

 private:
  BookmarkSink& sink_;
  std::optional<std::string> name_;
};
}  // namespace

void readHtmlFolders(std::string_view html, BookmarkSink& sink) {
  std::unique_ptr<GumboOutput, GumboOutputDeleter> document(
      gumbo_parse_with_options(&kParseOptions, html.data(), html.size()));
  if (!document) return;
  PendingFolder pending(sink);
  std::vector<Step> steps{{document->document}};
  while (!steps.empty()) {
    Step step = steps.back();
    steps.pop_back();
    const GumboNode* node = step.node;
    if (step.leaving) {
      pending.flushEmpty();
      if (step.closesFolder) sink.closeFolder();
      continue;
    }
    if (node->type == GUMBO_NODE_ELEMENT) {
      if (isHidden(node)) continue;
      const GumboTag tag = node->v.element.tag;
      if (tag == GUMBO_TAG_H3) {
        pending.expect(textUnder(node));
        continue;
      }
      if (tag == GUMBO_TAG_A) {
        const GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href");
        if (href != nullptr) {
          pending.flushEmpty();
          sink.link(href->value, textUnder(node));
        }
      }
      if (tag == GUMBO_TAG_DL) steps.push_back({node, true, pending.openWithList()});
    } else if (node->type != GUMBO_NODE_DOCUMENT) {
      continue;
    }
    for (auto it = childrenOf(node).rbegin(); it != childrenOf(node).rend(); ++it) {
      steps.push_back({*it});
    }
  }
  pending.flushEmpty();
}
