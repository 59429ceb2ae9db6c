// Two Bookmarks files of one profile (the local one and a signed-in user's)
// read one after the other as one store, neither held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "import/bookmark_tree.h"

// Folders of the same name at the same place are one folder (the first
// file's), numbered in the outline as the first file opened them, and a link
// the first file gave in a folder, with the same address and title, is not
// given again by the second. Only the folders and a hash for each of the
// first file's links are held.
class MergedBookmarks final : public BookmarkSink {
 public:
  // target takes the links under the outline's folder (0: every link);
  // without one only the outline is built.
  explicit MergedBookmarks(BookmarkSink* target = nullptr, std::size_t folder = 0)
      : target_(target), folder_(folder) {}
  // What comes from now on is the second file's.
  void startSecond();
  void openFolder(std::string_view name) override;
  void nameFolder(std::string_view name) override;
  void closeFolder() override;
  void link(std::string_view href, std::string_view title) override;
  bool stopped() const override { return target_ != nullptr && target_->stopped(); }
  const FolderOutline& outline() const { return outline_; }

 private:
  std::uint64_t linkHash(std::string_view href, std::string_view title) const;

  BookmarkSink* target_;
  std::size_t folder_;
  bool second_ = false;
  FolderOutline outline_;
  // The first file's folders by their parent and name: where the second's go.
  std::map<std::pair<std::size_t, std::string>, std::size_t, std::less<>> byName_;
  std::unordered_set<std::uint64_t> firstLinks_;
  struct Open {
    std::size_t folder;
    bool made;  // by this file: its name may still come
  };
  std::vector<Open> open_{{0, false}};
  std::size_t depthInside_ = 0;  // as FolderLines counts it
};
