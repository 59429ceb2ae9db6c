#include "stores/folder_by_name.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {
struct Candidate {
  std::size_t folder;
  std::string path;
  bool byPath;  // its path is the name, not only its own name
};

std::string joinedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}

// Every folder whose name or path is name, depth first. Only the path of the
// folder being visited is held: one string cut back as folders close, so a
// deep outline costs its depth, not every folder's path.
std::vector<Candidate> candidates(const FolderOutline& outline, std::string_view name) {
  std::vector<Candidate> found;
  std::string path;
  // For each folder on the way down: its place in path, and its next child.
  struct Step {
    std::size_t folder;
    std::size_t pathLength;
    std::size_t next;
  };
  std::vector<Step> way{{0, 0, 0}};
  while (!way.empty()) {
    Step& step = way.back();
    const auto& children = outline.folders[step.folder].children;
    if (step.next == children.size()) {
      path.resize(step.pathLength);
      way.pop_back();
      continue;
    }
    const std::size_t child = children[step.next++];
    const std::size_t length = path.size();
    const std::string& own = outline.folders[child].name;
    if (way.size() > 1) path.push_back('/');
    path.append(own);
    const bool byPath = path == name;
    if (byPath || own == name) found.push_back({child, path, byPath});
    way.push_back({child, length, 0});
  }
  return found;
}
}  // namespace

std::variant<std::size_t, std::string> findFolder(const FolderOutline& outline,
                                                  std::string_view name) {
  const std::vector<Candidate> found = candidates(outline, name);
  if (found.size() == 1) return found.front().folder;
  // A top folder's path is its name: it is meant before deeper folders of the
  // same name, which their paths name.
  std::size_t top = 0;
  std::size_t topCount = 0;
  for (const Candidate& candidate : found) {
    if (candidate.byPath && outline.folders[candidate.folder].parent == 0) {
      top = candidate.folder;
      ++topCount;
    }
  }
  if (topCount == 1 && name.find('/') == std::string_view::npos) return top;
  std::vector<std::string> list;
  if (!found.empty()) {
    std::transform(found.begin(), found.end(), std::back_inserter(list),
                   [](const Candidate& candidate) { return candidate.path; });
    return "there are " + std::to_string(found.size()) + " folders " + std::string(name) + ": " +
           joinedList(list) + "; give one as its path with /";
  }
  const auto& tops = outline.folders[0].children;
  std::transform(tops.begin(), tops.end(), std::back_inserter(list),
                 [&outline](std::size_t folder) { return outline.folders[folder].name; });
  return "no folder " + std::string(name) +
         "; the top folders are: " + (list.empty() ? std::string("none") : joinedList(list));
}
