#include "stores/folder_by_name.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {
struct FolderPlace {
  std::size_t node;
  std::string path;  // its names from the top, joined with '/'
};

// Every folder below the top with its path, in order. An explicit stack: a
// damaged export can nest folders deeper than a call stack should go.
std::vector<FolderPlace> foldersOf(const BookmarkTree& tree) {
  std::vector<FolderPlace> places;
  std::vector<FolderPlace> pending{{0, ""}};
  while (!pending.empty()) {
    FolderPlace place = std::move(pending.back());
    pending.pop_back();
    if (place.node != 0) places.push_back(place);
    const auto& children = tree.nodes[place.node].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const BookmarkNode& child = tree.nodes[*it];
      if (!child.isFolder) continue;
      pending.push_back({*it, place.node == 0 ? child.name : place.path + "/" + child.name});
    }
  }
  return places;
}

std::string joinedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}
}  // namespace

std::variant<std::size_t, std::string> findFolder(const BookmarkTree& tree, std::string_view name) {
  const std::vector<FolderPlace> places = foldersOf(tree);
  std::vector<const FolderPlace*> named;
  for (const FolderPlace& place : places) {
    if (tree.nodes[place.node].name == name) named.push_back(&place);
  }
  if (named.size() == 1) return named.front()->node;
  auto byPath = std::find_if(places.begin(), places.end(),
                             [&](const FolderPlace& place) { return place.path == name; });
  if (byPath != places.end()) return byPath->node;
  std::vector<std::string> list;
  if (!named.empty()) {
    std::transform(named.begin(), named.end(), std::back_inserter(list),
                   [](const FolderPlace* place) { return place->path; });
    return "there are " + std::to_string(named.size()) + " folders " + std::string(name) + ": " +
           joinedList(list) + "; give one as its path with /";
  }
  for (std::size_t top : tree.nodes[0].children) {
    if (tree.nodes[top].isFolder) list.push_back(tree.nodes[top].name);
  }
  return "no folder " + std::string(name) +
         "; the top folders are: " + (list.empty() ? std::string("none") : joinedList(list));
}
