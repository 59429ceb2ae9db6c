#include "stores/places_database.h"

#include <array>
#include <string_view>

namespace {
// The progress handler runs every this many virtual-machine steps.
constexpr int kProgressSteps = 1000;
// Steps a statement may take without a row: a full scan of every page of the
// file, many times over, and a floor for a small one. A runaway query (a
// view that recurses, a crafted index) meets it in well under a second.
constexpr std::int64_t kStepsPerPage = 20'000;
constexpr std::int64_t kLeastSteps = 20'000'000;
// What SQLite may take of the process's memory, its temporary storage
// included (kept in memory, so that a runaway sort meets this bound instead
// of filling TMPDIR): its page cache and a sort of the folders fit well.
constexpr std::int64_t kHeapLimit = std::int64_t{48} * 1024 * 1024;
constexpr int kCacheKiB = 4096;
// Far past the longest address or title the browser stores.
constexpr int kLongestValue = 4 * 1024 * 1024;

// The tables read, each with the columns read from it. Firefox 3's schema
// has no guid column yet; the roots table is gone from today's, and only a
// profile with live bookmarks needs the annotations. Whatever is there must
// be a plain table all the same.
struct Wanted {
  const char* table;
  std::array<std::string_view, 6> columns;
  bool optional;
  std::string_view optionalColumn;
};
constexpr std::array<Wanted, PlacesDatabase::kTableCount> kTables = {{
    {"moz_bookmarks", {"id", "type", "fk", "parent", "position", "title"}, false, "guid"},
    {"moz_places", {"id", "url", "", "", "", ""}, false, ""},
    {"moz_bookmarks_roots", {"root_name", "folder_id", "", "", "", ""}, true, ""},
    {"moz_items_annos", {"item_id", "anno_attribute_id", "content", "", "", ""}, true, ""},
    {"moz_anno_attributes", {"id", "name", "", "", "", ""}, true, ""},
}};

std::string text(sqlite3_stmt* statement, int column) {
  const unsigned char* value = sqlite3_column_text(statement, column);
  return value == nullptr ? std::string() : reinterpret_cast<const char*>(value);
}
}  // namespace

PlacesDatabase::~PlacesDatabase() {
  sqlite3_close(db_);
  if (heapLimitBefore_ >= 0) sqlite3_hard_heap_limit64(heapLimitBefore_);
}

int PlacesDatabase::progress(void* self) {
  auto* database = static_cast<PlacesDatabase*>(self);
  database->steps_ += kProgressSteps;
  return database->steps_ > database->stepBudget_ ? 1 : 0;
}

std::string PlacesDatabase::failure(const std::string& doing) const {
  if (db_ != nullptr && sqlite3_errcode(db_) == SQLITE_INTERRUPT) {
    return doing + " " + path_ + ": a query ran too long without a row; not a browser's store?";
  }
  return doing + " " + path_ + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
}

std::string PlacesDatabase::open(const std::string& database, const std::string& path) {
  path_ = path;
  heapLimitBefore_ = sqlite3_hard_heap_limit64(kHeapLimit);
  if (sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                      nullptr) != SQLITE_OK) {
    return failure("could not open");
  }
  // No statement of the import writes a row, so no trigger could fire; they
  // are off all the same, as are views and the functions a schema may call.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kLongestValue);
  const std::string pragmas =
      "PRAGMA trusted_schema = OFF; PRAGMA temp_store = MEMORY;"
      " PRAGMA cache_size = -" +
      std::to_string(kCacheKiB) + ";";
  if (sqlite3_exec(db_, pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return failure("could not read");
  }
  sqlite3_stmt* count = nullptr;
  std::int64_t pages = 0;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW) {
    pages = sqlite3_column_int64(count, 0);
  }
  const int status = sqlite3_finalize(count);
  if (status != SQLITE_OK) return failure("could not read");
  stepBudget_ = kLeastSteps + pages * kStepsPerPage;
  sqlite3_progress_handler(db_, kProgressSteps, &PlacesDatabase::progress, this);
  return checkTables();
}

std::string PlacesDatabase::checkTables() {
  const std::string notOurs = path_ + " holds no bookmarks of a browser: ";
  for (std::size_t t = 0; t < kTables.size(); ++t) {
    const Wanted& wanted = kTables[t];
    sqlite3_stmt* statement = nullptr;
    const std::string table = wanted.table;
    if (sqlite3_prepare_v2(db_, "SELECT type, sql FROM main.sqlite_master WHERE name = ?1", -1,
                           &statement, nullptr) != SQLITE_OK) {
      return failure("could not read");
    }
    sqlite3_bind_text(statement, 1, wanted.table, -1, SQLITE_STATIC);
    std::string type;
    std::string sql;
    int status = sqlite3_step(statement);
    if (status == SQLITE_ROW) {
      type = text(statement, 0);
      sql = text(statement, 1);
    }
    sqlite3_finalize(statement);
    rowCame();
    if (status != SQLITE_ROW && status != SQLITE_DONE) return failure("could not read");
    std::string why = notOurs;
    if (type.empty() && wanted.optional) continue;
    if (type.empty()) return why.append("no table ").append(table);
    if (type != "table")
      return why.append(table).append(" is a ").append(type).append(", not a table");
    if (sqlite3_strnicmp(sql.c_str(), "CREATE VIRTUAL", 14) == 0) {
      return why.append(table).append(" is a virtual table");
    }
    // Every column read is a stored one: none computed by the schema.
    if (sqlite3_prepare_v2(db_, "SELECT name, hidden FROM pragma_table_xinfo(?1)", -1, &statement,
                           nullptr) != SQLITE_OK) {
      return failure("could not read");
    }
    sqlite3_bind_text(statement, 1, wanted.table, -1, SQLITE_STATIC);
    std::array<bool, 6> found{};
    bool optionalFound = false;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
      const std::string name = text(statement, 0);
      const bool stored = sqlite3_column_int(statement, 1) == 0;
      for (std::size_t i = 0; i < wanted.columns.size(); ++i) {
        if (!wanted.columns[i].empty() && name == wanted.columns[i] && stored) found[i] = true;
      }
      if (!wanted.optionalColumn.empty() && name == wanted.optionalColumn && stored) {
        optionalFound = true;
      }
    }
    sqlite3_finalize(statement);
    rowCame();
    if (status != SQLITE_DONE) return failure("could not read");
    for (std::size_t i = 0; i < wanted.columns.size(); ++i) {
      if (!wanted.columns[i].empty() && !found[i]) {
        return why.append(table).append(" has no column ").append(wanted.columns[i]);
      }
    }
    present_[t] = true;
    if (t == kBookmarks) hasGuid_ = optionalFound;
  }
  return {};
}
