// One tree of bookmarks written as each source the import reads: a Firefox
// places.sqlite, a Chromium Bookmarks file and each browser's HTML export.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

struct FixtureItem {
  enum class Kind { kLink, kFolder, kSeparator };
  Kind kind = Kind::kLink;
  std::string title;
  std::string url;
  std::vector<FixtureItem> children;
};

// menu: the Firefox menu, Chromium's "other"; toolbar: the toolbar and the
// bookmarks bar; mobile: the mobile root and "synced".
struct FixtureBookmarks {
  std::vector<FixtureItem> menu;
  std::vector<FixtureItem> toolbar;
  std::vector<FixtureItem> mobile;
};

// Nested folders (a name twice, at different places), separators, a place:
// query, a bookmarklet, a link without a title, titles in several alphabets.
FixtureBookmarks sampleBookmarks();

// The tables and rows a places.sqlite holds for them, with a tag (whose
// entries are not bookmarks) and rows stored out of their folders' order.
void writePlaces(sqlite3* db, const FixtureBookmarks& bookmarks);
// A new places.sqlite file of the bookmarks.
void writePlacesFile(const std::string& name, const FixtureBookmarks& bookmarks);

std::string chromiumJson(const FixtureBookmarks& bookmarks);
std::string firefoxExport(const FixtureBookmarks& bookmarks);
std::string chromiumExport(const FixtureBookmarks& bookmarks);
