// A browser's bookmarks as events from any source (a profile's store, an HTML
// export): the outline of its folders, which a folder asked for is judged on, and the
// links of one folder turned into data-file lines as they come, so that no
// source is ever held whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_links.h"
#include "import/link_line.h"

// What a reader of bookmarks reports, in the browser's own order: a folder's
// open, what it holds, then its close. A folder's name is given when it
// opens, or by nameFolder before its close when the source stores it after
// the folder's content.
class BookmarkSink {
 public:
  virtual ~BookmarkSink() = default;
  virtual void openFolder(std::string_view name) = 0;
  virtual void nameFolder(std::string_view name) = 0;
  virtual void closeFolder() = 0;
  virtual void link(std::string_view href, std::string_view title) = 0;
  // The folder just opened also answers to name: a root's title as the store
  // keeps it, in the user's language.
  virtual void alsoNamed(std::string_view /*name*/) {}
  // A root whose content the browser shows at the top rather than as a
  // folder (the bookmarks menu's): what it holds comes between the two, and
  // it can still be asked for by name. Sources that show no such root
  // send neither.
  virtual void openTopRoot(std::string_view /*name*/) {}
  virtual void closeTopRoot() {}
  // True once nothing more is wanted (a line could not be written): a reader
  // stops early then.
  virtual bool stopped() const { return false; }
};

struct OutlineFolder {
  std::string name;                   // as a browser shows it: whitespace collapsed
  std::size_t parent = 0;             // index in FolderOutline::folders
  std::string alias{};                // another name it answers to, or empty
  bool atTop = false;                 // a top root: its folders are top folders
  std::vector<std::size_t> children;  // its folders, in order
};

// The folders alone, numbered in the order they open; folders[0] is the top,
// which holds the top folders and the links outside any folder.
struct FolderOutline {
  std::vector<OutlineFolder> folders{OutlineFolder{}};
};

// Builds the outline from the events, links ignored; a close without an open
// is ignored, and folders left open are closed at the end.
class FolderOutlineBuilder final : public BookmarkSink {
 public:
  void openFolder(std::string_view name) override;
  void nameFolder(std::string_view name) override;
  void closeFolder() override;
  void link(std::string_view /*href*/, std::string_view /*title*/) override {}
  void alsoNamed(std::string_view name) override;
  void openTopRoot(std::string_view name) override;
  void closeTopRoot() override { closeFolder(); }
  const FolderOutline& outline() const { return outline_; }

 private:
  FolderOutline outline_;
  std::vector<std::size_t> open_{0};
};

// The data-file lines of the links under one folder (every one at any
// depth, in order), each through takeLink to write, the skipped ones counted.
// The folder is the outline's number of the same events; 0 takes every link.
class FolderLines final : public BookmarkSink {
 public:
  FolderLines(std::size_t folder, const LinkLineOptions& options, LineWriter write)
      : folder_(folder), options_(options), write_(std::move(write)) {}
  void openFolder(std::string_view name) override;
  void nameFolder(std::string_view /*name*/) override {}
  void closeFolder() override;
  void link(std::string_view href, std::string_view title) override;
  void openTopRoot(std::string_view name) override { openFolder(name); }
  void closeTopRoot() override { closeFolder(); }
  bool stopped() const override { return writeFailed_; }
  ImportResult& result() { return result_; }

 private:
  std::size_t folder_;
  LinkLineOptions options_;
  LineWriter write_;
  ImportResult result_;
  std::size_t opened_ = 0;
  // Folders open inside the chosen one, counting itself; 0 while outside it.
  std::size_t depthInside_ = 0;
  bool writeFailed_ = false;
};
