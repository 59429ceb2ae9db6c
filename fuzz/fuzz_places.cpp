// Any bytes as the rows of a places.sqlite: a schema variant, then rows of
// (id, type, parent, position, guid, title bytes). The import never crashes
// or hangs, and every bookmark under a root is sent once and imported or
// counted, as an independent walk of the same rows counts them.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "stores/bookmark_store.h"

namespace {
// Row::guid indexes this list. The first four are the roots the walk looks for, in the order of
// its place table; the last matches none of them.
constexpr std::array<const char*, 5> kGuids = {"menu________", "toolbar_____", "unfiled_____",
                                               "mobile______", "other_______"};

struct Row {
  std::int64_t id, type, parent;
  int position;  // -1: NULL
  std::size_t guid;
  std::string title;
};

// Each row takes six bytes and up to seven of title. Bytes 5, 2, 0, 255, 1, 10 and then "abc" give
// folder 5 under parent 0 with a NULL position, guid toolbar_____ and title "ab" (10 % 8 = 2), and
// the next row would start at 'c'.
std::vector<Row> rowsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<Row> rows;
  std::vector<std::int64_t> ids;
  for (std::size_t at = 0; at + 6 <= size && rows.size() < 200;) {
    // Signed single bytes keep ids and parents within -128 to 127, so parents often hit real rows,
    // and zero, negative ids and cycles occur.
    Row row{static_cast<std::int8_t>(data[at]),     data[at + 1] % 4,
            static_cast<std::int8_t>(data[at + 2]), data[at + 3] == 255 ? -1 : data[at + 3] % 16,
            data[at + 4] % kGuids.size(),           {}};
    // The loop condition guarantees at + 6 <= size, so this subtraction cannot wrap.
    const std::size_t length = std::min<std::size_t>(data[at + 5] % 8, size - at - 6);
    row.title.assign(reinterpret_cast<const char*>(data + at + 6), length);
    at += 6 + length;
    // The id is the table's primary key, so a second row with it would not be stored and must not
    // be counted. The position has already moved on, so the loop still ends.
    if (std::find(ids.begin(), ids.end(), row.id) != ids.end()) continue;
    ids.push_back(row.id);
    rows.push_back(row);
  }
  return rows;
}

// The links the import must send: those of every folder a root reaches.
std::size_t reachableLinks(const std::vector<Row>& rows) {
  std::vector<const Row*> folders;
  for (const Row& row : rows) {
    if (row.type == 2) folders.push_back(&row);
  }
  // Each root is the first of its guid in the import's order of folders.
  std::stable_sort(folders.begin(), folders.end(), [](const Row* a, const Row* b) {
    if (a->parent != b->parent) return a->parent < b->parent;
    // A NULL position is -1 here and sorts before 0, as SQLite puts NULL first in ascending order.
    if (a->position != b->position) return a->position < b->position;
    return a->id < b->id;
  });
  std::vector<std::int64_t> pending;
  for (std::size_t root = 0; root < 4; ++root) {
    auto first = std::find_if(folders.begin(), folders.end(),
                              [&](const Row* row) { return row->guid == root; });
    if (first != folders.end()) pending.push_back((*first)->id);
  }
  // A root without its guid is the folder at its place under the tree's
  // root: the first folder without a parent, or the one of id 1.
  const Row* tree = nullptr;
  for (const Row* folder : folders) {
    if (folder->parent == 0 && (tree == nullptr || folder->id == 1)) tree = folder;
  }
  if (tree != nullptr) {
    std::vector<std::int64_t> places;
    for (const Row* folder : folders) {
      if (folder->parent == tree->id) places.push_back(folder->id);
    }
    // Indexes among the tree's child folders, for menu, toolbar, unfiled and mobile; the third
    // child is passed over. With children 10, 11, 12 and 13 and no guids, the roots are 10, 11 and
    // 13, and mobile has none.
    const std::array<std::size_t, 4> place = {0, 1, 3, 4};
    const std::vector<std::int64_t> byGuid = pending;
    std::vector<std::int64_t> found;
    for (std::size_t root = 0; root < 4; ++root) {
      const bool hasGuid = std::any_of(folders.begin(), folders.end(),
                                       [&](const Row* row) { return row->guid == root; });
      if (hasGuid || place[root] >= places.size()) continue;
      const std::int64_t id = places[place[root]];
      if (std::find(byGuid.begin(), byGuid.end(), id) == byGuid.end() &&
          std::find(found.begin(), found.end(), id) == found.end()) {
        found.push_back(id);
      }
    }
    pending.insert(pending.end(), found.begin(), found.end());
  }
  // Parents can form a cycle, even a folder that is its own parent. Entering each folder once ends
  // the walk and counts its links once, even when two roots reach it.
  std::vector<std::int64_t> seen;
  std::size_t links = 0;
  while (!pending.empty()) {
    const std::int64_t folder = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
    seen.push_back(folder);
    for (const Row& row : rows) {
      if (row.parent != folder) continue;
      if (row.type == 1) ++links;
      if (row.type == 2) pending.push_back(row.id);
    }
  }
  return links;
}

// Expects that no file of this name exists, since the tables are created afresh. Bit 0 of the
// variant adds the index and bit 1 the write-ahead log.
void write(const std::string& name, std::uint8_t variant, const std::vector<Row>& rows) {
  sqlite3* db = nullptr;
  sqlite3_open(name.c_str(), &db);
  std::string sql =
      "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
      "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER,"
      " parent INTEGER, position INTEGER, title TEXT, guid TEXT);";
  if ((variant & 1) != 0) sql += "CREATE INDEX p ON moz_bookmarks (parent, position);";
  if ((variant & 2) != 0) sql += "PRAGMA journal_mode = WAL;";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* mark = nullptr;
  // ?1 fills both id and fk, so each bookmark points to the place row inserted with it.
  sqlite3_prepare_v2(db, "INSERT INTO moz_bookmarks VALUES (?1, ?2, ?1, ?3, ?4, ?5, ?6)", -1, &mark,
                     nullptr);
  sqlite3_stmt* place = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO moz_places VALUES (?1, ?2)", -1, &place, nullptr);
  for (const Row& row : rows) {
    sqlite3_bind_int64(mark, 1, row.id);
    sqlite3_bind_int64(mark, 2, row.type);
    sqlite3_bind_int64(mark, 3, row.parent);
    // A reset keeps the old bindings, so NULL has to be bound explicitly or the previous row's
    // position would stay.
    if (row.position < 0) {
      sqlite3_bind_null(mark, 4);
    } else {
      sqlite3_bind_int(mark, 4, row.position);
    }
    sqlite3_bind_text(mark, 5, row.title.data(), static_cast<int>(row.title.size()), SQLITE_STATIC);
    sqlite3_bind_text(mark, 6, kGuids[row.guid], -1, SQLITE_STATIC);
    sqlite3_step(mark);
    sqlite3_reset(mark);
    sqlite3_bind_int64(place, 1, row.id);
    const std::string url = "https://" + row.title + "/";
    sqlite3_bind_text(place, 2, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
    sqlite3_step(place);
    sqlite3_reset(place);
  }
  sqlite3_finalize(mark);
  sqlite3_finalize(place);
  // Both statements are finalized first, because sqlite3_close refuses to close a connection that
  // still has one.
  sqlite3_close(db);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<Row> rows = rowsOf(data + 1, size - 1);
  // The process id keeps fuzzers running side by side in one folder off each other's database.
  static const std::string name = "fuzz-places-" + std::to_string(::getpid()) + ".sqlite";
  ::unlink(name.c_str());
  ::unlink((name + "-wal").c_str());
  write(name, data[0], rows);
  std::size_t lines = 0;
  StoreImport store = importBookmarkStore(name, {{}, "", [&lines](std::string_view) {
                                                   ++lines;
                                                   return true;
                                                 }});
  // Even an input of one byte, which gives empty tables, has to count as imported.
  if (store.outcome != StoreImport::Outcome::kImported) std::abort();
  const ImportResult& result = store.result;
  const std::size_t counted =
      result.imported +
      std::accumulate(result.skipped.begin(), result.skipped.end(), std::size_t{0});
  // With five reachable links of which two are skipped, three lines must have been sent and 3 + 2
  // must equal the walk's five.
  if (lines != result.imported || counted != reachableLinks(rows)) std::abort();
  ::unlink(name.c_str());
  ::unlink((name + "-wal").c_str());
  return 0;
}
