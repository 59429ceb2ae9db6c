/*
 * Merges the events of two bookmark files into one folder outline and passes links on to the
 * target, if there is one. The stack open_ says which outline folder an event falls in, with
 * folder 0 at its bottom. First-file events fill byName_ and firstLinks_; after startSecond,
 * events only look things up there, so the whole first file must come before it.
 */
#include "stores/merged_bookmarks.h"

#include <functional>

#include "import/link_line.h"

void MergedBookmarks::startSecond() {
  second_ = true;
  open_.assign(1, {0, false});
  depthInside_ = 0;
}

void MergedBookmarks::openFolder(std::string_view name) {
  std::string shown = collapseWhitespace(name);
  const std::size_t parent = open_.back().folder;
  std::size_t folder = outline_.folders.size();
  bool made = true;
  if (second_) {
    // Only first-file folders are found here: two new second-file folders of one name stay two.
    if (auto same = byName_.find(std::pair(parent, shown)); same != byName_.end()) {
      folder = same->second;
      made = false;
    }
  }
  if (made) {
    // emplace keeps the earliest of first-file duplicates, so a second-file folder merges into
    // that one.
    if (!second_) byName_.emplace(std::pair(parent, shown), folder);
    outline_.folders.push_back({std::move(shown), parent, {}, false, {}});
    outline_.folders[parent].children.push_back(folder);
  }
  open_.push_back({folder, made});
  // With folder_ 7, opening 7 gives 1, a child 2, and closing both 0 again.
  if (depthInside_ > 0 || (folder_ != 0 && folder == folder_)) ++depthInside_;
}

void MergedBookmarks::nameFolder(std::string_view name) {
  // A name stored after the folder's content names a folder made for it; one
  // the second file merged into keeps the first file's name.
  const Open& open = open_.back();
  if (open_.size() < 2 || !open.made) return;
  std::string& shown = outline_.folders[open.folder].name;
  std::string named = collapseWhitespace(name);
  if (named == shown) return;
  if (!second_) {
    const std::size_t parent = outline_.folders[open.folder].parent;
    // The entry may belong to an earlier folder of the same name, which must keep it.
    if (auto was = byName_.find(std::pair(parent, shown));
        was != byName_.end() && was->second == open.folder) {
      byName_.erase(was);
    }
    byName_.emplace(std::pair(parent, named), open.folder);
  }
  shown = std::move(named);
}

void MergedBookmarks::closeFolder() {
  // The bottom entry stays, so open_.back() is valid after a surplus close.
  if (open_.size() < 2) return;
  open_.pop_back();
  if (depthInside_ > 0) --depthInside_;
}

std::uint64_t MergedBookmarks::linkHash(std::string_view href, std::string_view title) const {
  // The folder's number stands for its path: the same in both files' events.
  std::uint64_t hash = std::hash<std::string_view>{}(href);
  auto mix = [&hash](std::uint64_t value) {
    constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ULL;
    hash ^= value + kGolden + (hash << 6) + (hash >> 2);
  };
  mix(std::hash<std::string_view>{}(title));
  mix(open_.back().folder);
  return hash;
}

void MergedBookmarks::link(std::string_view href, std::string_view title) {
  if (target_ == nullptr || (folder_ != 0 && depthInside_ == 0)) return;
  const std::uint64_t hash = linkHash(href, title);
  if (!second_) {
    firstLinks_.insert(hash);
  } else if (firstLinks_.contains(hash)) {
    return;
  }
  target_->link(href, title);
}
