#include "stores/folder_by_name.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "stores/case_fold.h"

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

// How the name asked for is compared: as given, or with case folded; from
// the top by path alone when it starts with '/'.
struct Asked {
  std::string key;
  bool rooted = false;
  bool folded = false;
  std::string form(std::string_view text) const {
    return folded ? foldCase(text) : std::string(text);
  }
};

// Every folder whose name, other name or path is the name asked, depth
// first. Only the path of the folder being visited is held: one string cut
// back as folders close, so a deep outline costs its depth, not every
// folder's path. Where a path can match is kept as the places in the key
// where its next folder's name may start: several when a folder's two names
// both fit.
std::vector<Candidate> candidates(const FolderOutline& outline, const Asked& asked) {
  std::vector<Candidate> found;
  const std::string& key = asked.key;
  std::string path;
  struct Step {
    std::size_t folder;
    std::size_t pathLength;
    std::size_t next;
    std::vector<std::size_t> starts;  // for its folders' names
  };
  std::vector<Step> way{{0, 0, 0, {0}}};
  while (!way.empty()) {
    Step& step = way.back();
    const auto& children = outline.folders[step.folder].children;
    if (step.next == children.size()) {
      path.resize(step.pathLength);
      way.pop_back();
      continue;
    }
    const std::size_t child = children[step.next++];
    const OutlineFolder& folder = outline.folders[child];
    const std::size_t length = path.size();
    const std::string own = asked.form(folder.name);
    const std::string alias = folder.alias.empty() ? std::string() : asked.form(folder.alias);
    bool byName = !asked.rooted && (own == key || (!alias.empty() && alias == key));
    if (folder.atTop) {
      // Its folders are top folders: it adds nothing to their paths.
      if (byName) found.push_back({child, folder.name, false});
      way.push_back({child, length, 0, step.starts});
      continue;
    }
    if (!path.empty()) path.push_back('/');
    path.append(folder.name);
    std::vector<std::size_t> starts;
    bool byPath = false;
    for (const std::size_t start : step.starts) {
      for (const std::string* name : {&own, &alias}) {
        if (name == &alias && alias.empty()) continue;
        if (key.compare(start, name->size(), *name) != 0) continue;
        const std::size_t end = start + name->size();
        if (end == key.size()) byPath = true;
        if (end < key.size() && key[end] == '/') starts.push_back(end + 1);
      }
    }
    if (byPath || byName) found.push_back({child, path, byPath});
    way.push_back({child, length, 0, std::move(starts)});
  }
  return found;
}
}  // namespace

std::variant<std::size_t, std::string> findFolder(const FolderOutline& outline,
                                                  std::string_view name) {
  Asked asked{std::string(name), false, false};
  if (asked.key.size() > 1 && asked.key.front() == '/') {
    asked.key.erase(0, 1);
    asked.rooted = true;
  }
  std::vector<Candidate> found = candidates(outline, asked);
  if (found.empty()) {
    // No folder has the name as given: any case of it will do.
    asked.folded = true;
    asked.key = foldCase(asked.key);
    found = candidates(outline, asked);
  }
  if (found.size() == 1) return found[0].folder;
  std::vector<std::string> list;
  if (!found.empty()) {
    // A folder found by its path is given from the top ("/A"), which names
    // it alone; the others by the path that reaches them.
    std::transform(found.begin(), found.end(), std::back_inserter(list),
                   [](const Candidate& candidate) {
                     return candidate.byPath ? "/" + candidate.path : candidate.path;
                   });
    return "there are " + std::to_string(found.size()) + " folders " + std::string(name) + ": " +
           joinedList(list) + "; give one as its path with /";
  }
  // The top folders, a top root's own folders among them.
  std::vector<std::size_t> tops;
  for (const std::size_t folder : outline.folders[0].children) {
    const OutlineFolder& top = outline.folders[folder];
    if (top.atTop) {
      tops.insert(tops.end(), top.children.begin(), top.children.end());
    } else {
      tops.push_back(folder);
    }
  }
  std::transform(tops.begin(), tops.end(), std::back_inserter(list),
                 [&outline](std::size_t folder) { return outline.folders[folder].name; });
  return "no folder " + std::string(name) +
         "; the top folders are: " + (list.empty() ? std::string("none") : joinedList(list));
}
