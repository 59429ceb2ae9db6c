// The private copy of a places.sqlite under attack: every ending removes it,
// a killed import's copy is removed by the next one and a live one's kept,
// only regular files are copied and a log only up to a database's bound, a
// hot journal is rolled back, and a crafted schema is refused fast.
#include "stores/places_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/temp_files.h"
#include "stores/bookmark_fixtures.h"
#include "stores/bookmark_store.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
// The copies go to a folder of the test's own, to see what is left there.
class CopyFolder : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    tmp_ = (std::filesystem::current_path() / "tmp").string();
    ASSERT_EQ(::mkdir(tmp_.c_str(), 0700), 0);
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    if (old_.empty()) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", old_.c_str(), 1);
    }
    InTempDir::TearDown();
  }
  std::vector<std::string> left() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tmp_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  std::string tmp_;

 private:
  std::string old_;
};

// An ending that runs no destructor (a signal's exit hook) removes the copy
// with its folder, the files SQLite made beside it included.
TEST_F(CopyFolder, EveryEndingRemovesTheCopy) {
  writePlacesFile("places.sqlite", sampleBookmarks());
  writeFile("places.sqlite-wal", "");
  pid_t child = ::fork();
  if (child == 0) {
    PlacesCopy copy;
    bool made = copy.make("places.sqlite").empty();
    sqlite3* db = nullptr;
    sqlite3_open(copy.database().c_str(), &db);  // SQLite's own files beside it
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; SELECT * FROM moz_bookmarks", nullptr, nullptr,
                 nullptr);
    removeTempFiles();
    ::_exit(made ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(left().empty()) << left().front();
}

// A folder is judged by its lock: a killed import's goes, a live one's stays
// whatever its process id, and a file of that name is nobody's copy.
TEST_F(CopyFolder, TheNextImportRemovesOnlyDeadCopies) {
  writePlacesFile("places.sqlite", sampleBookmarks());
  const std::string dead = tmp_ + "/" + kPlacesFolderPrefix + "dead01";
  const std::string live = tmp_ + "/" + kPlacesFolderPrefix + "live01";
  ASSERT_EQ(::mkdir(dead.c_str(), 0700), 0);
  writeFile(dead + "/places.sqlite", "a killed import's copy");
  ASSERT_EQ(::mkdir(live.c_str(), 0700), 0);
  writeFile(live + "/places.sqlite", "a live import's copy");
  writeFile(tmp_ + "/" + kPlacesFolderPrefix + "file01", "not a folder");
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    int fd = ::open(live.c_str(), O_RDONLY | O_DIRECTORY);
    ::flock(fd, LOCK_EX);
    char byte = 0;
    if (::write(pipeEnds[1], &byte, 1) == 1) ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(pipeEnds[0], &byte, 1), 1);
  StoreImport store = importBookmarkStore("places.sqlite", {});
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  EXPECT_EQ(store.outcome, StoreImport::Outcome::kImported) << store.error;
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_EQ(readFile(live + "/places.sqlite"), "a live import's copy");
  EXPECT_TRUE(std::filesystem::exists(tmp_ + "/" + kPlacesFolderPrefix + "file01"));
  EXPECT_EQ(left().size(), 2U);
}

struct SideFileCase {
  const char* name;
  const char* suffix;
  void (*make)(const std::string& name);
  bool imported;
};

void fifoAt(const std::string& name) {
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
}
void zeroAt(const std::string& name) {
  ASSERT_EQ(::symlink("/dev/zero", name.c_str()), 0);
}
// Sparse: one byte past what a log beside the small database may hold.
void hugeAt(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{4} * 64 * 1024 + off_t{64} * 1024 * 1024 + 1), 0);
  ::close(fd);
}

TEST_F(CopyFolder, OnlyRegularFilesOfADatabasesSizeAreCopied) {
  const SideFileCase cases[] = {
      {"FifoLog", "-wal", fifoAt, false},
      {"FifoJournal", "-journal", fifoAt, false},
      {"EndlessLog", "-wal", zeroAt, false},
      {"HugeLog", "-wal", hugeAt, false},
      // The index is never read: SQLite makes the copy its own.
      {"FifoIndex", "-shm", fifoAt, true},
  };
  for (const SideFileCase& c : cases) {
    std::filesystem::remove_all("profile");
    ::mkdir("profile", 0700);
    writePlacesFile("profile/places.sqlite", sampleBookmarks());
    ASSERT_LT(std::filesystem::file_size("profile/places.sqlite"), 64U * 1024);
    c.make(std::string("profile/places.sqlite") + c.suffix);
    const auto start = std::chrono::steady_clock::now();
    StoreImport store = importBookmarkStore("profile/places.sqlite", {});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.name;
    EXPECT_EQ(store.outcome == StoreImport::Outcome::kImported, c.imported)
        << c.name << ": " << store.error;
    if (!c.imported) {
      EXPECT_NE(store.error.find(c.suffix), std::string::npos) << store.error;
    }
    EXPECT_TRUE(left().empty()) << c.name;
  }
}

// A writer killed in its transaction leaves a hot journal: the import gives
// what was committed, and the profile is left as it was.
TEST_F(CopyFolder, AHotJournalIsRolledBackInTheCopy) {
  ::mkdir("profile", 0700);
  writePlacesFile("profile/places.sqlite", sampleBookmarks());
  const std::string committed = importBookmarkStore("profile/places.sqlite", {}).result.dataFile;
  pid_t writer = ::fork();
  if (writer == 0) {
    sqlite3* db = nullptr;
    sqlite3_open("profile/places.sqlite", &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN;"
                 "UPDATE moz_bookmarks SET title = 'Rewritten ' || id;"
                 "UPDATE moz_places SET url = 'https://rewritten.example/' || id;",
                 nullptr, nullptr, nullptr);
    ::_exit(0);  // killed: no rollback, no close
  }
  ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
  ASSERT_TRUE(std::filesystem::exists("profile/places.sqlite-journal"));
  const auto before = std::filesystem::file_size("profile/places.sqlite-journal");
  ASSERT_GT(before, 0U);
  // The one-page cache spilled the changed pages before the commit that never came.
  ASSERT_NE(readFile("profile/places.sqlite").find("Rewritten"), std::string::npos);
  StoreImport store = importBookmarkStore("profile/places.sqlite", {});
  ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << store.error;
  EXPECT_EQ(store.result.dataFile, committed);
  EXPECT_EQ(std::filesystem::file_size("profile/places.sqlite-journal"), before);
  EXPECT_TRUE(left().empty());
}

struct SchemaCase {
  const char* name;
  const char* sql;
  const char* error;  // the message's end
};

// A crafted file is refused by its schema, fast, with the reason.
TEST_F(CopyFolder, ACraftedSchemaIsRefusedFast) {
  const SchemaCase cases[] = {
      {"RecursiveView",
       "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
       "CREATE VIEW moz_bookmarks AS WITH RECURSIVE r(id, type, fk, parent, position, title, guid)"
       " AS (SELECT 1, 1, 1, 2, 0, 'x', 'g' UNION ALL SELECT id + 1, 1, 1, 2, 0, 'x', 'g' FROM r)"
       " SELECT * FROM r;",
       "moz_bookmarks is a view, not a table"},
      {"VirtualTable",
       "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
       "CREATE VIRTUAL TABLE moz_bookmarks USING rtree(id, type, fk);",
       "moz_bookmarks is a virtual table"},
      {"MissingColumn",
       "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, address TEXT);"
       "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type, fk, parent, position, title,"
       " guid);",
       "moz_places has no column url"},
      {"ComputedColumn",
       "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
       "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type, fk, parent, position, guid,"
       " title AS (guid || guid));",
       "moz_bookmarks has no column title"},
  };
  for (const SchemaCase& c : cases) {
    std::filesystem::remove("crafted.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("crafted.sqlite", &db), SQLITE_OK);
    char* error = nullptr;
    const int made = sqlite3_exec(db, c.sql, nullptr, nullptr, &error);
    sqlite3_close(db);
    if (made != SQLITE_OK) {
      sqlite3_free(error);
      continue;  // a module this SQLite lacks
    }
    const auto start = std::chrono::steady_clock::now();
    StoreImport store = importBookmarkStore("crafted.sqlite", {});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
    EXPECT_EQ(store.outcome, StoreImport::Outcome::kFailed) << c.name;
    EXPECT_EQ(store.error,
              std::string("crafted.sqlite holds no bookmarks of a browser: ") + c.error)
        << c.name;
    EXPECT_TRUE(left().empty()) << c.name;
  }
}
}  // namespace
