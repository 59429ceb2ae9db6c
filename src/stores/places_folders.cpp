/*
 * Reads the folder rows of a places database into a vector whose entries refer to each other by
 * index, and works out which of them are the roots. loadPlacesFolders collects the feed addresses,
 * reads the folders in one sorted pass, links children to parents once all rows are in, and then
 * has findRoots fill the roots that no guid matched. Each row read restarts the database's step
 * budget.
 */
#include "stores/places_folders.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {
// Every folder, each folder's in its order (a missing position first).
constexpr std::string_view kFolders = "SELECT id, parent, position, title, ";
// The guid column, or NULL, goes in front of this. The id breaks ties between equal positions, so
// the order is fixed.
constexpr std::string_view kFoldersFrom =
    " FROM moz_bookmarks WHERE type = 2 ORDER BY parent, position, id";
constexpr const char* kRootRows = "SELECT root_name, folder_id FROM moz_bookmarks_roots";
// A live bookmark is a folder with the feed's address in an annotation: the
// browser filled it with the feed's items, and its export gives the feed.
constexpr const char* kFeeds =
    "SELECT a.item_id, a.content FROM moz_items_annos a"
    " JOIN moz_anno_attributes n ON n.id = a.anno_attribute_id"
    " WHERE n.name = 'livemark/feedURI'";

std::string loadFeeds(PlacesDatabase& database,
                      std::unordered_map<std::int64_t, std::string>& feeds, StoreText& text) {
  // The join needs both tables; a profile lacking either simply has no feeds.
  if (!database.has(PlacesDatabase::kItemAnnotations) ||
      !database.has(PlacesDatabase::kAnnotationNames)) {
    return {};
  }
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(database.handle(), kFeeds, -1, &prepared, nullptr) != SQLITE_OK) {
    return database.failure("could not read");
  }
  Statement statement(prepared);
  int status = SQLITE_OK;
  while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
    database.rowCame();
    // emplace keeps the first address where a folder has several.
    feeds.emplace(sqlite3_column_int64(statement.get(), 0),
                  text.clean(columnText(statement.get(), 1)));
  }
  return status == SQLITE_DONE ? std::string() : database.failure("could not read");
}

// Expects children to be linked already. Each step fills only entries still at kNoFolder, so a
// guid match stands, then a name, then a place.
std::string findRoots(PlacesDatabase& database, const std::vector<PlacesFolder>& folders,
                      std::vector<std::size_t>& roots,
                      const std::unordered_map<std::int64_t, std::size_t>& byId,
                      const std::vector<std::int64_t>& parents) {
  std::size_t treeRoot = kNoFolder;
  if (database.has(PlacesDatabase::kRoots)) {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(database.handle(), kRootRows, -1, &prepared, nullptr) != SQLITE_OK) {
      return database.failure("could not read");
    }
    Statement statement(prepared);
    int status = SQLITE_OK;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
      database.rowCame();
      const std::string_view name = columnText(statement.get(), 0);
      const auto folder = byId.find(sqlite3_column_int64(statement.get(), 1));
      // A row pointing at a folder that was not read leaves its root open for the search by place.
      if (folder == byId.end()) continue;
      if (name == "places") treeRoot = folder->second;
      for (std::size_t i = 0; i < kPlacesRoots.size(); ++i) {
        if (name == kPlacesRoots[i].name && roots[i] == kNoFolder) roots[i] = folder->second;
      }
    }
    if (status != SQLITE_DONE) return database.failure("could not read");
  }
  // Else the tree's root is the folder without a parent (0); id 1 where
  // several claim it.
  for (std::size_t i = 0; i < folders.size() && !database.has(PlacesDatabase::kRoots); ++i) {
    // Parentless folders with ids 5, 1 and 9 give 1; without id 1, the first in row order stays.
    if (parents[i] == 0 && (treeRoot == kNoFolder || folders[i].id == 1)) treeRoot = i;
  }
  // Having no tree root is no error: roots not found so far stay kNoFolder.
  if (treeRoot == kNoFolder) return {};
  const std::vector<std::size_t>& places = folders[treeRoot].children;
  for (std::size_t i = 0; i < kPlacesRoots.size(); ++i) {
    // With three child folders the indexes end at 2, so places 3 and 4 find nothing.
    if (roots[i] != kNoFolder || kPlacesRoots[i].place >= places.size()) continue;
    const std::size_t candidate = places[kPlacesRoots[i].place];
    // One folder never serves as two roots: a candidate already taken by guid or name is passed
    // over.
    if (std::find(roots.begin(), roots.end(), candidate) == roots.end()) roots[i] = candidate;
  }
  return {};
}

}  // namespace

// The view points into SQLite's memory and holds only until the statement's next step or its end,
// so callers copy what they keep. A NULL column gives an empty view.
std::string_view columnText(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  return bytes == nullptr
             ? std::string_view()
             : std::string_view(bytes,
                                static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// folders must come in empty: the indexes in byId and parents count from its start.
std::string loadPlacesFolders(PlacesDatabase& database, StoreText& text,
                              std::vector<PlacesFolder>& folders, std::vector<std::size_t>& roots) {
  std::unordered_map<std::int64_t, std::string> feeds;
  if (std::string error = loadFeeds(database, feeds, text); !error.empty()) return error;
  // Selecting NULL in place of a missing guid keeps the column numbers the same and matches no
  // root.
  const std::string sql =
      std::string(kFolders) + (database.hasGuid() ? "guid" : "NULL") + std::string(kFoldersFrom);
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(database.handle(), sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
    return database.failure("could not read");
  }
  Statement statement(prepared);
  std::unordered_map<std::int64_t, std::size_t> byId;
  std::vector<std::int64_t> parents;
  roots.assign(kPlacesRoots.size(), kNoFolder);
  int status = SQLITE_OK;
  while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
    database.rowCame();
    PlacesFolder folder;
    folder.id = sqlite3_column_int64(statement.get(), 0);
    // The column's value belongs to the statement and changes with the next step, hence the
    // duplicate.
    folder.position.reset(sqlite3_value_dup(sqlite3_column_value(statement.get(), 2)));
    folder.title = text.clean(columnText(statement.get(), 3));
    if (auto feed = feeds.find(folder.id); feed != feeds.end()) {
      folder.live = true;
      folder.feed = std::move(feed->second);
    }
    const std::string_view guid = columnText(statement.get(), 4);
    for (std::size_t i = 0; i < kPlacesRoots.size(); ++i) {
      // The index this folder gets when it is pushed below.
      if (guid == kPlacesRoots[i].guid && roots[i] == kNoFolder) roots[i] = folders.size();
    }
    byId.emplace(folder.id, folders.size());
    // Pushed in step with folders, so parents[i] is the parent id of folders[i].
    parents.push_back(sqlite3_column_int64(statement.get(), 1));
    folders.push_back(std::move(folder));
  }
  if (status != SQLITE_DONE) return database.failure("could not read");
  // The rows came in each parent's order.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    // Linking waits for all rows because a child can come before its parent: folder 9 under 3
    // sorts ahead of folder 3 under 12. A folder whose parent is not found stays in the vector as
    // nobody's child.
    if (auto parent = byId.find(parents[i]); parent != byId.end()) {
      folders[parent->second].children.push_back(i);
    }
  }
  return findRoots(database, folders, roots, byId, parents);
}
