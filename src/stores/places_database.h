// A private copy of places.sqlite opened as a file someone else made: SQLite's
// defensive mode, no trust in its schema, no view, virtual table or trigger
// run, a bound on how long a statement may go without a row and on the memory
// SQLite takes, and the tables checked for the columns the import reads.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class PlacesDatabase {
 public:
  // The tables read, the first two in every schema since Firefox 3.
  enum Table : std::uint8_t { kBookmarks, kPlaces, kRoots, kItemAnnotations, kAnnotationNames };
  static constexpr std::size_t kTableCount = 5;

  PlacesDatabase() = default;
  ~PlacesDatabase();
  PlacesDatabase(const PlacesDatabase&) = delete;
  PlacesDatabase& operator=(const PlacesDatabase&) = delete;

  // Opens database (read-write: a hot journal left by a killed writer is
  // rolled back in the copy) and checks it; an error message naming path, or
  // empty.
  std::string open(const std::string& database, const std::string& path);
  sqlite3* handle() const { return db_; }
  // Whether the database has the table, checked when it was opened.
  bool has(Table table) const { return present_[table]; }
  // Whether moz_bookmarks has the guid column of the schemas after Firefox 3.
  bool hasGuid() const { return hasGuid_; }
  // A row came: the statement's budget starts again.
  void rowCame() { steps_ = 0; }
  // The message for the last failed call, naming the file.
  std::string failure(const std::string& doing) const;

 private:
  static int progress(void* self);
  std::string checkTables();

  sqlite3* db_ = nullptr;
  std::string path_;
  std::int64_t steps_ = 0;
  std::int64_t stepBudget_ = 0;
  std::int64_t heapLimitBefore_ = -1;
  std::array<bool, kTableCount> present_{};
  bool hasGuid_ = false;
};
