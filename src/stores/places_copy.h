// A consistent private copy of an SQLite database in write-ahead-log mode
// that another process may be writing: the database and its -wal, in a
// temporary folder of the user's own that is removed with everything in it.
#pragma once

#include <string>

class PlacesCopy {
 public:
  PlacesCopy() = default;
  ~PlacesCopy();
  PlacesCopy(const PlacesCopy&) = delete;
  PlacesCopy& operator=(const PlacesCopy&) = delete;

  // Copies path (and path-wal when there is one); an error message, or empty.
  std::string make(const std::string& path);
  // The copy's database file.
  const std::string& database() const { return database_; }

 private:
  std::string folder_;
  std::string database_;
};
