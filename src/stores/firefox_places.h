// The bookmarks of a Firefox profile's places.sqlite, read from a private
// copy, so a running browser's open database is never touched.
#pragma once

#include <memory>
#include <string>

#include "import/bookmark_tree.h"
#include "stores/store_text.h"

// What to read: every folder and link, or the folders alone (cheap: no
// link is read), for choosing a folder before its links are read.
enum class PlacesPart { kEverything, kFoldersOnly };

// Sends the bookmarks in the order the browser's own HTML export lists them:
// the bookmarks menu's content at the top, then the toolbar, the other
// bookmarks and the mobile bookmarks as folders; tags and separators left
// out. Only the folders are held; each folder's links are read in order over
// the (parent, position) index as they are sent. database is the private
// copy, named as path in messages. Returns an error message, empty when the
// bookmarks were read.
class PlacesReader {
 public:
  PlacesReader();
  ~PlacesReader();
  PlacesReader(const PlacesReader&) = delete;
  PlacesReader& operator=(const PlacesReader&) = delete;

  // Opens the copy defensively and checks that its tables are a browser's.
  std::string open(const std::string& database, const std::string& path);
  std::string read(PlacesPart part, BookmarkSink& sink, StoreText& text);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The copy of path made, opened and read whole: for a single reading.
std::string readFirefoxPlaces(const std::string& path, BookmarkSink& sink, StoreText& text);
