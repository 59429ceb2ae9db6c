// The bookmarks of a Firefox profile's places.sqlite, read from a private
// copy, so a running browser's open database is never touched.
#pragma once

#include <string>

#include "import/bookmark_tree.h"

// Sends the bookmarks in the order the browser's own HTML export lists them:
// the bookmarks menu's content at the top, then the toolbar, the other
// bookmarks and the mobile bookmarks as folders; tags and separators left
// out. The database and its write-ahead log are copied into a private
// temporary folder (removed after) and the copy is read. Returns an error
// message, empty when the bookmarks were read.
std::string readFirefoxPlaces(const std::string& path, BookmarkSink& sink);
