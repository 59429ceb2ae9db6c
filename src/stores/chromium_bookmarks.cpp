#include "stores/chromium_bookmarks.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {
using Json = nlohmann::json;

std::string stringField(const Json& node, const char* key) {
  auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const Json* childrenOf(const Json& node) {
  auto it = node.find("children");
  return it != node.end() && it->is_array() ? &*it : nullptr;
}

// A folder's content, depth first. An explicit stack of the nodes still to
// visit, nullptr standing for a folder's close.
void sendChildren(const Json& folder, BookmarkSink& sink) {
  std::vector<const Json*> pending;
  auto pushChildren = [&](const Json& node) {
    const Json* children = childrenOf(node);
    if (children == nullptr) return;
    for (auto it = children->rbegin(); it != children->rend(); ++it) pending.push_back(&*it);
  };
  pushChildren(folder);
  while (!pending.empty()) {
    const Json* node = pending.back();
    pending.pop_back();
    if (node == nullptr) {
      sink.closeFolder();
      continue;
    }
    if (!node->is_object()) continue;
    const std::string type = stringField(*node, "type");
    if (type == "url") {
      sink.link(stringField(*node, "url"), stringField(*node, "name"));
    } else if (type == "folder") {
      sink.openFolder(stringField(*node, "name"));
      pending.push_back(nullptr);
      pushChildren(*node);
    }
  }
}
}  // namespace

bool readChromiumBookmarks(std::string_view json, BookmarkSink& sink) {
  const Json document = Json::parse(json.begin(), json.end(), nullptr, false);
  if (!document.is_object()) return false;
  auto roots = document.find("roots");
  if (roots == document.end() || !roots->is_object()) return false;
  auto root = [&](const char* key) -> const Json* {
    auto it = roots->find(key);
    return it != roots->end() && it->is_object() ? &*it : nullptr;
  };
  if (const Json* bar = root("bookmark_bar")) {
    sink.openFolder(stringField(*bar, "name"));
    sendChildren(*bar, sink);
    sink.closeFolder();
  }
  for (const char* key : {"other", "synced"}) {
    if (const Json* folder = root(key)) sendChildren(*folder, sink);
  }
  return true;
}
