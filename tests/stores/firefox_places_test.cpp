#include "stores/firefox_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "stores/bookmark_fixtures.h"
#include "stores/bookmark_store.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
void run(sqlite3* db, const char* sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

void enter(const char* dir) {
  ASSERT_EQ(::chdir(dir), 0) << dir;
}

// The copy goes to a temporary folder of the test's own, to see it removed.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& dir) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::mkdir(dir.c_str(), 0700);
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ScopedTmpDir() {
    if (old_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", old_.c_str(), 1);
  }
  ScopedTmpDir(const ScopedTmpDir&) = delete;
  ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

 private:
  std::string old_;
};

struct WriterCase {
  const char* name;
  const char* lockingMode;  // the browser's own is EXCLUSIVE: no -shm, no other reader
};

void PrintTo(const WriterCase& c, std::ostream* out) {
  *out << c.name;
}

class LiveBrowser : public InTempDir, public ::testing::WithParamInterface<WriterCase> {};

// The browser holds places.sqlite open in write-ahead-log mode, its
// bookmarks committed to the log and not yet to the database, and a
// transaction open; the import reads what is committed and changes nothing.
TEST_P(LiveBrowser, ReadsTheCommittedBookmarksAndLeavesTheProfileAsItWas) {
  ::mkdir("profile", 0700);
  ScopedTmpDir tmp(std::filesystem::current_path() / "tmp");
  sqlite3* browser = nullptr;
  ASSERT_EQ(sqlite3_open("profile/places.sqlite", &browser), SQLITE_OK);
  run(browser, GetParam().lockingMode);
  run(browser, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
  writePlaces(browser, sampleBookmarks());
  run(browser,
      "BEGIN; INSERT INTO moz_places (id, url) VALUES (9000, 'https://uncommitted.example/');"
      "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid)"
      " VALUES (9000, 1, 9000, 2, 99, 'Not yet', 'uncommitted1');");

  enter("profile");
  const auto before = folderContents();
  ASSERT_GT(before.at("places.sqlite-wal").size(), 0U);
  // The database file alone holds no bookmarks yet: they are in the log.
  writeFile("../main-file-only", before.at("places.sqlite"));
  EXPECT_EQ(importBookmarkStore("../main-file-only", {}).outcome, StoreImport::Outcome::kFailed);

  StoreImport store = importBookmarkStore("places.sqlite", {{}, "Site links"});
  ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << store.error;
  EXPECT_EQ(store.result.imported, 4U);
  EXPECT_EQ(store.result.dataFile.find("uncommitted"), std::string::npos);
  store = importBookmarkStore("places.sqlite", {});
  EXPECT_EQ(store.result.imported, 9U);
  EXPECT_EQ(folderContents(), before);

  // The browser goes on writing, and the next import sees it.
  run(browser, "COMMIT;");
  EXPECT_EQ(importBookmarkStore("places.sqlite", {}).result.imported, 10U);
  enter("..");
  sqlite3_close(browser);
  enter("tmp");
  EXPECT_TRUE(folderContents().empty()) << "the private copy was left behind";
  enter("..");
}

INSTANTIATE_TEST_SUITE_P(LockingModes, LiveBrowser,
                         ::testing::Values(WriterCase{"Normal", "PRAGMA locking_mode = NORMAL;"},
                                           WriterCase{"Exclusive",
                                                      "PRAGMA locking_mode = EXCLUSIVE;"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the copy holds, it is removed: here a database without bookmarks.
TEST_F(InTempDir, TheCopyIsRemovedWhenTheReadFails) {
  ScopedTmpDir tmp(std::filesystem::current_path() / "tmp");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("other.sqlite", &db), SQLITE_OK);
  run(db, "PRAGMA journal_mode = WAL; CREATE TABLE moz_places (id INTEGER PRIMARY KEY);");
  EXPECT_EQ(importBookmarkStore("other.sqlite", {}).outcome, StoreImport::Outcome::kFailed);
  sqlite3_close(db);
  enter("tmp");
  EXPECT_TRUE(folderContents().empty()) << "the private copy was left behind";
  enter("..");
}

// The private copy needs a folder of its own; without one the import says
// why and which, in the command line's words.
TEST_F(InTempDir, NoFolderForTheCopyIsSaid) {
  const std::string missing = (std::filesystem::current_path() / "gone").string();
  ScopedTmpDir tmp(missing);
  ASSERT_EQ(::rmdir(missing.c_str()), 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("places.sqlite", &db), SQLITE_OK);
  run(db, "PRAGMA journal_mode = WAL; CREATE TABLE moz_places (id INTEGER PRIMARY KEY);");
  StoreImport store = importBookmarkStore("places.sqlite", {});
  sqlite3_close(db);
  EXPECT_EQ(store.outcome, StoreImport::Outcome::kFailed);
  EXPECT_EQ(store.error,
            "could not make a temporary folder in " + missing + ": No such file or directory");
}

class PlacesEvents final : public BookmarkSink {
 public:
  void openFolder(std::string_view name) override { text += "[" + std::string(name); }
  void nameFolder(std::string_view /*name*/) override {}
  void closeFolder() override { text += "]"; }
  void link(std::string_view href, std::string_view title) override {
    text += "(" + std::string(title) + " " + std::string(href) + ")";
  }
  std::string text;
};

// The events themselves: the menu at the top, the roots under the names the
// browser shows, a tag's entry nowhere, separators gone, bookmark titles (not
// page titles), a missing title empty.
TEST_F(InTempDir, FirefoxPlacesEventsInTheExportsOrder) {
  FixtureBookmarks bookmarks;
  bookmarks.menu = {{FixtureItem::Kind::kLink, "One", "https://1.example/", {}},
                    {FixtureItem::Kind::kSeparator, {}, {}, {}},
                    {FixtureItem::Kind::kFolder,
                     "F",
                     {},
                     {{FixtureItem::Kind::kLink, "", "https://2.example/", {}}}}};
  bookmarks.toolbar = {{FixtureItem::Kind::kLink, "Three", "https://3.example/", {}}};
  writePlacesFile("places.sqlite", bookmarks);
  PlacesEvents events;
  StoreText text;
  ASSERT_EQ(readFirefoxPlaces("places.sqlite", events, text), "");
  EXPECT_EQ(events.text,
            "(One https://1.example/)[F( https://2.example/)][Bookmarks Toolbar(Three "
            "https://3.example/)][Other Bookmarks][Mobile Bookmarks]");
}
}  // namespace
