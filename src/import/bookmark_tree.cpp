#include "import/bookmark_tree.h"

#include <utility>

void FolderOutlineBuilder::openFolder(std::string_view name) {
  const std::size_t index = outline_.folders.size();
  outline_.folders.push_back({collapseWhitespace(name), open_.back(), {}, false, {}});
  outline_.folders[open_.back()].children.push_back(index);
  open_.push_back(index);
}

void FolderOutlineBuilder::nameFolder(std::string_view name) {
  if (open_.size() > 1) outline_.folders[open_.back()].name = collapseWhitespace(name);
}

void FolderOutlineBuilder::alsoNamed(std::string_view name) {
  if (open_.size() > 1) outline_.folders[open_.back()].alias = collapseWhitespace(name);
}

void FolderOutlineBuilder::openTopRoot(std::string_view name) {
  openFolder(name);
  outline_.folders.back().atTop = true;
}

void FolderOutlineBuilder::closeFolder() {
  if (open_.size() > 1) open_.pop_back();
}

void FolderLines::openFolder(std::string_view /*name*/) {
  ++opened_;
  if (depthInside_ > 0 || opened_ == folder_) ++depthInside_;
}

void FolderLines::closeFolder() {
  if (depthInside_ > 0) --depthInside_;
}

void FolderLines::link(std::string_view href, std::string_view title) {
  if (writeFailed_ || (folder_ != 0 && depthInside_ == 0)) return;
  writeFailed_ = !takeLink(result_, href, title, options_, write_);
}
