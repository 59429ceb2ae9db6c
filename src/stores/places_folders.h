// The folders of a places.sqlite, read whole (a small share of its rows)
// before any link is, and the roots among them, in every schema since
// Firefox 3.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stores/places_database.h"
#include "stores/store_text.h"

// The roots as the browser shows them, in the order its export lists them;
// the menu's content is the top of the export, not a folder of it. The tags
// root holds tags, not bookmarks.
// A root is found by its name in moz_bookmarks_roots where the schema has
// it (up to Firefox 24's), else by its guid, else by its place among the
// children of the tree's root, where the browser made it.
struct PlacesRoot {
  std::string_view guid;
  std::string_view name;     // in moz_bookmarks_roots, and its stored title today
  std::size_t place;         // among the tree root's children
  std::string_view shownAs;  // the English name it answers to
  bool atTop;                // its content goes at the top
};
inline constexpr std::array<PlacesRoot, 4> kPlacesRoots = {{
    {"menu________", "menu", 0, "Bookmarks Menu", true},
    {"toolbar_____", "toolbar", 1, "Bookmarks Toolbar", false},
    {"unfiled_____", "unfiled", 3, "Other Bookmarks", false},
    {"mobile______", "mobile", 4, "Mobile Bookmarks", false},
}};

struct ValueFree {
  void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

struct PlacesFolder {
  std::int64_t id = 0;
  std::unique_ptr<sqlite3_value, ValueFree> position;  // as stored: the bound of a range
  std::string title;
  std::vector<std::size_t> children;  // its folders, in order
  bool live = false;                  // a live bookmark: feed is its link
  std::string feed;
};
inline constexpr std::size_t kNoFolder = static_cast<std::size_t>(-1);

// A text column's bytes: a NUL inside a title does not cut it.
std::string_view columnText(sqlite3_stmt* statement, int column);

// Every folder, each one's children in order, and for each of kPlacesRoots
// its folder or kNoFolder in roots. Returns an error message, or empty.
std::string loadPlacesFolders(PlacesDatabase& database, StoreText& text,
                              std::vector<PlacesFolder>& folders, std::vector<std::size_t>& roots);
