// places.sqlite as each age of the browser made it: Firefox 3's schema 10
// (no guid, the roots in moz_bookmarks_roots, live bookmarks) and today's
// (guids, no roots table), the roots found whichever way the schema has.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

#include "stores/bookmark_store.h"
#include "support/in_temp_dir.h"

namespace {
// Builds small SQLite bookmark databases from SQL text, imports each through importBookmarkStore
// and compares the outcome with text written by hand. A case is a table script, its rows and at
// times a few statements that change them. These are joined into one string, run into a new file
// in the test's scratch folder and closed before the import opens that file. An import that
// succeeds is checked against its whole output, and one that fails against its whole message. The
// expected output is put together from the same few line constants for both schemas, because both
// hold nearly the same bookmarks.
std::string line(const std::string& href, const std::string& title) {
  // Nothing is escaped here, so the arguments must already be spelled as the import writes them.
  return "<a href=\"" + href + "\">" + title + "</a><br>\n";
}

// Firefox 3.6's tables, as it created them.
constexpr const char* kSchema10 = R"(
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,
  rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL,
  typed INTEGER DEFAULT 0 NOT NULL, favicon_id INTEGER, frecency INTEGER DEFAULT -1 NOT NULL,
  last_visit_date INTEGER);
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,
  parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT,
  dateAdded INTEGER, lastModified INTEGER);
CREATE TABLE moz_bookmarks_roots (root_name VARCHAR(16) UNIQUE, folder_id INTEGER);
CREATE TABLE moz_anno_attributes (id INTEGER PRIMARY KEY, name VARCHAR(32) UNIQUE NOT NULL);
CREATE TABLE moz_items_annos (id INTEGER PRIMARY KEY, item_id INTEGER NOT NULL,
  anno_attribute_id INTEGER, mime_type VARCHAR(32) DEFAULT NULL, content LONGVARCHAR,
  flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0,
  dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
PRAGMA user_version = 10;
)";

// A French profile: the roots titled in French, a live bookmark on the
// toolbar (its stored items the feed's, not the user's), a tag.
constexpr const char* kSchema10Rows = R"(
INSERT INTO moz_bookmarks (id, type, parent, position, title) VALUES
  (1, 2, 0, 0, ''), (2, 2, 1, 0, 'Menu des marque-pages'), (3, 2, 1, 1, 'Barre personnelle'),
  (4, 2, 1, 2, 'Étiquettes'), (5, 2, 1, 3, 'Marque-pages non classés'),
  (6, 2, 2, 1, 'Projets'), (7, 2, 3, 1, 'À la une'), (8, 2, 4, 0, 'lire');
INSERT INTO moz_bookmarks_roots VALUES
  ('places', 1), ('menu', 2), ('toolbar', 3), ('tags', 4), ('unfiled', 5);
INSERT INTO moz_places (id, url) VALUES (1, 'https://accueil.example/'),
  (2, 'https://projet.example/'), (3, 'https://barre.example/'), (4, 'https://item.example/1'),
  (5, 'https://apres.example/'), (6, 'https://classe.example/');
INSERT INTO moz_bookmarks (id, type, fk, parent, position, title) VALUES
  (20, 1, 1, 2, 0, 'Accueil'), (21, 1, 2, 6, 0, 'Projet'), (22, 1, 3, 3, 0, 'Barre'),
  (23, 1, 4, 7, 0, 'Article du flux'), (24, 1, 5, 3, 2, 'Après'), (25, 1, 6, 5, 0, 'Classé'),
  (26, 1, 1, 8, 0, NULL);
INSERT INTO moz_anno_attributes VALUES (1, 'livemark/feedURI'), (2, 'livemark/siteURI');
INSERT INTO moz_items_annos (item_id, anno_attribute_id, content) VALUES
  (7, 1, 'https://une.example/rss'), (7, 2, 'https://une.example/');
)";

// Today's tables, trimmed to what a reader could need.
constexpr const char* kToday = R"(
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,
  guid TEXT UNIQUE);
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,
  parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT,
  dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0,
  syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE TABLE moz_anno_attributes (id INTEGER PRIMARY KEY, name VARCHAR(32) UNIQUE NOT NULL);
CREATE TABLE moz_items_annos (id INTEGER PRIMARY KEY, item_id INTEGER NOT NULL,
  anno_attribute_id INTEGER, content LONGVARCHAR, flags INTEGER DEFAULT 0,
  expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0, dateAdded INTEGER DEFAULT 0,
  lastModified INTEGER DEFAULT 0);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
PRAGMA user_version = 74;
)";

// The same bookmarks as today's browser keeps them: the roots titled by
// their inner names, found by their guids.
constexpr const char* kTodayRows = R"(
INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES
  (1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),
  (3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),
  (5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______'),
  (7, 2, 2, 1, 'Projets', 'projets_____'), (8, 2, 4, 0, 'lire', 'lire________');
INSERT INTO moz_places (id, url) VALUES (1, 'https://accueil.example/'),
  (2, 'https://projet.example/'), (3, 'https://barre.example/'), (5, 'https://apres.example/'),
  (6, 'https://classe.example/'), (7, 'https://mobile.example/');
INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) VALUES
  (20, 1, 1, 2, 0, 'Accueil', 'a1'), (21, 1, 2, 7, 0, 'Projet', 'a2'),
  (22, 1, 3, 3, 0, 'Barre', 'a3'), (24, 1, 5, 3, 1, 'Après', 'a4'),
  (25, 1, 6, 5, 0, 'Classé', 'a5'), (26, 1, 1, 8, 0, NULL, 'a6'),
  (27, 1, 7, 6, 0, 'Mobile', 'a7');
)";

// Creates the database and fills it in one go. An ASSERT in here returns from this function alone:
// the test is marked as failed, but the caller still goes on to its import.
void make(const char* file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file, &db), SQLITE_OK);
  char* error = nullptr;
  // Statements run in the order of the string and stop at the first error. So SQL that a case adds
  // at the end finds the tables made and the rows in place, and can update or drop them.
  const int status = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Closed before the status is checked, because the ASSERT below returns at once and would leave
  // the database open after a failed script.
  sqlite3_close(db);
  ASSERT_EQ(status, SQLITE_OK) << error;
}

// Folders give no line of their own. The menu holds Accueil at position 0 and the folder Projets
// at position 1, so Projet follows Accueil as if the two were side by side.
const std::string kMenu =
    line("https://accueil.example/", "Accueil") + line("https://projet.example/", "Projet");
const std::string kToolbarLines = line("https://barre.example/", "Barre");
// Kept apart from kToolbarLines because schema 10 has the live bookmark between them: Barre at
// position 0, the feed at 1, Après at 2. Today's rows have no feed, and there the two meet.
const std::string kAfter = line("https://apres.example/", "Après");
const std::string kUnfiled = line("https://classe.example/", "Classé");

// The name serves as file stem and as label in failure messages; lines is the exact output, so
// order and omissions count too.
struct SchemaCase {
  const char* name;
  std::string sql;
  std::string lines;
};

// The tag's entry 26 points at the same place as Accueil, yet Accueil is expected once. The live
// bookmark gives one line with its feed address, and its stored item 23 gives none.
TEST_F(InTempDir, EverySchemaReadInTheExportsOrder) {
  // In Schema10RootsMoved, 5 - position turns the roots round: menu 0 becomes 5, toolbar 1 becomes
  // 4, unfiled 3 becomes 2. Read by position, unfiled would come first; the expected lines stay in
  // the old order.
  const SchemaCase cases[] = {
      {"Schema10", std::string(kSchema10) + kSchema10Rows,
       kMenu + kToolbarLines + line("https://une.example/rss", "À la une") + kAfter + kUnfiled},
      // The roots table is believed over the places the roots have.
      {"Schema10RootsMoved",
       std::string(kSchema10) + kSchema10Rows +
           "UPDATE moz_bookmarks SET position = 5 - position WHERE parent = 1;",
       kMenu + kToolbarLines + line("https://une.example/rss", "À la une") + kAfter + kUnfiled},
      {"Today", std::string(kToday) + kTodayRows,
       kMenu + kToolbarLines + kAfter + kUnfiled + line("https://mobile.example/", "Mobile")},
      // Guids not the browser's own: each root by its place in the tree.
      {"TodayWithOtherGuids",
       std::string(kToday) + kTodayRows + "UPDATE moz_bookmarks SET guid = 'x' || id;",
       kMenu + kToolbarLines + kAfter + kUnfiled + line("https://mobile.example/", "Mobile")},
  };
  for (const SchemaCase& c : cases) {
    // Each case needs a file of its own: the scripts use plain CREATE TABLE, which fails where the
    // table already exists.
    const std::string file = std::string(c.name) + ".sqlite";
    make(file.c_str(), c.sql);
    StoreImport store = importBookmarkStore(file, {});
    // A failed import ends the test here, since its output would say nothing; a mere difference in
    // lines lets the next case run.
    ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << c.name << ": " << store.error;
    EXPECT_EQ(store.result.dataFile, c.lines) << c.name;
  }
}

// The tables a schema may lack must still be tables when it has them.
TEST_F(InTempDir, AnOptionalTableThatIsNoTableIsRefused) {
  // One change to a good schema 10 database, and the end of the message it must lead to.
  struct Refusal {
    const char* name;
    const char* sql;
    const char* why;
  };
  // The view offers a usable row (menu, folder 2) and the virtual table has the columns named, so
  // only the kind of object can be the ground for refusal. The second case needs an SQLite built
  // with FTS5, or make fails.
  const Refusal cases[] = {
      {"RootsView",
       "DROP TABLE moz_bookmarks_roots; CREATE VIEW moz_bookmarks_roots AS"
       " SELECT 'menu' AS root_name, 2 AS folder_id;",
       "moz_bookmarks_roots is a view, not a table"},
      {"AnnotationsVirtual",
       "DROP TABLE moz_items_annos; CREATE VIRTUAL TABLE moz_items_annos USING"
       " fts5(item_id, anno_attribute_id, content);",
       "moz_items_annos is a virtual table"},
      {"RootsWithoutFolder",
       "DROP TABLE moz_bookmarks_roots; CREATE TABLE moz_bookmarks_roots (root_name TEXT);",
       "moz_bookmarks_roots has no column folder_id"},
  };
  for (const Refusal& c : cases) {
    const std::string file = std::string(c.name) + ".sqlite";
    // The change goes last, as each DROP needs the table to be there.
    make(file.c_str(), std::string(kSchema10) + kSchema10Rows + c.sql);
    StoreImport store = importBookmarkStore(file, {});
    ASSERT_EQ(store.outcome, StoreImport::Outcome::kFailed) << c.name;
    EXPECT_EQ(store.error, file + " holds no bookmarks of a browser: " + c.why) << c.name;
  }
}
// A root answers to its English name and to the title the store keeps in
// the user's language (not to today's inner names), in any case when no
// folder has the case given; the menu's folders are top folders.
TEST_F(InTempDir, RootsByTheNameTheUserSaw) {
  // The added folder 9 is an empty Projets inside the unfiled root. It makes the bare name fit two
  // folders, while /Projets still means the menu's one alone.
  make("fr.sqlite", std::string(kSchema10) + kSchema10Rows +
                        "INSERT INTO moz_bookmarks (id, type, parent, position, title)"
                        " VALUES (9, 2, 5, 1, 'Projets');");
  make("today.sqlite", std::string(kToday) + kTodayRows);
  // Schema 10's toolbar in position order; the cases on today.sqlite leave out the feed line.
  const std::string toolbar = kToolbarLines + line("https://une.example/rss", "À la une") + kAfter;
  struct Case {
    const char* file;
    const char* folder;
    std::string lines;
    // Empty when the import must succeed. Empty lines can't tell this, because choosing the empty
    // folder 9 is a success with no output.
    std::string error;
  };
  // CLASSÉS must find "classés", so ignoring case has to cover É and not just ASCII. Messages give
  // roots their English names even in the French store. The list of top folders shows Projets in
  // place of the menu that holds it, though "Bookmarks Menu" is accepted as a name.
  const Case cases[] = {
      {"fr.sqlite", "Barre personnelle", toolbar, ""},
      {"fr.sqlite", "Bookmarks Toolbar", toolbar, ""},
      {"fr.sqlite", "barre PERSONNELLE", toolbar, ""},
      {"fr.sqlite", "MARQUE-PAGES NON CLASSÉS", kUnfiled, ""},
      {"fr.sqlite", "Other Bookmarks", kUnfiled, ""},
      {"fr.sqlite", "Menu des marque-pages", kMenu, ""},
      {"fr.sqlite", "Bookmarks Menu", kMenu, ""},
      {"fr.sqlite", "/Projets", line("https://projet.example/", "Projet"), ""},
      {"fr.sqlite", "Marque-pages non classés/Projets", "", ""},
      {"fr.sqlite", "Projets", "",
       "there are 2 folders Projets: /Projets, Other Bookmarks/Projets; give one as its path "
       "with / (in fr.sqlite)"},
      {"today.sqlite", "bookmarks toolbar", kToolbarLines + kAfter, ""},
      {"today.sqlite", "Bookmarks Menu", kMenu, ""},
      {"today.sqlite", "toolbar", "",
       "no folder toolbar; the top folders are: Projets, Bookmarks Toolbar, Other Bookmarks, "
       "Mobile Bookmarks (in today.sqlite)"},
  };
  for (const Case& c : cases) {
    StoreImport store = importBookmarkStore(c.file, {{}, c.folder});
    // A refused folder has no output to compare, so only its outcome and message are checked.
    if (!c.error.empty()) {
      ASSERT_EQ(store.outcome, StoreImport::Outcome::kFailed) << c.folder;
      EXPECT_EQ(store.error, c.error) << c.folder;
      continue;
    }
    ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << c.folder << ": " << store.error;
    EXPECT_EQ(store.result.dataFile, c.lines) << c.folder;
  }
}
}  // namespace
