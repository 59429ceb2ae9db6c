// A consistent private copy of an SQLite database that another process may
// be writing: the database with its -wal or its -journal, in a temporary
// folder of the user's own. The folder and every file are recorded as the
// run's temporary files, so that every ending removes them, signals
// included; the folder is locked for as long as the copy lives, so that the
// next import removes a killed one's folder and no live one's.
#pragma once

#include <string>

// The folders' names begin so in TMPDIR (or /tmp).
inline constexpr const char* kPlacesFolderPrefix = "quorvel-places-";

class PlacesCopy {
 public:
  PlacesCopy() = default;
  ~PlacesCopy();
  PlacesCopy(const PlacesCopy&) = delete;
  PlacesCopy& operator=(const PlacesCopy&) = delete;

  // Copies path and the log beside it; an error message, or empty.
  std::string make(const std::string& path);
  // The copy's database file.
  const std::string& database() const { return database_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::string database_;
  int lock_ = -1;
};

// Removes the private folders in base that belong to the user and whose lock
// no live import holds: those of an import that was killed.
void removeDeadPlacesCopies(const std::string& base);
