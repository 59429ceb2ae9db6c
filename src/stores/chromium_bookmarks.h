// The bookmarks of a Chromium-family profile's Bookmarks file (JSON with
// "roots"), as events in the order the browser's own HTML export lists them.
#pragma once

#include <string_view>

#include "import/bookmark_tree.h"

// The bookmarks bar is a folder at the top; what "other" and "synced" hold
// comes after it at the top, as in the export. False, with nothing sent,
// when json is not an object with a "roots" object.
bool readChromiumBookmarks(std::string_view json, BookmarkSink& sink);
