/*
 * Turns one in-memory tree of bookmarks into the inputs the import tests need: the rows of an
 * SQLite database, a JSON document and two HTML pages. Each writer walks the same FixtureItem tree
 * by recursion, so the outputs differ in format, in the order of their roots and in what a format
 * leaves out, but not in the bookmarks they start from. The HTML helpers append to one string
 * passed by reference, the JSON helper returns finished arrays to its caller, and the SQL writer
 * draws its row ids from one counter inside a single transaction.
 */
#include "stores/bookmark_fixtures.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <functional>

namespace {
using Kind = FixtureItem::Kind;

// The braces fill FixtureItem's fields by position: kind, title, url, children. Title and url are
// both strings, so swapping them in the struct would still compile and give wrong bookmarks.
FixtureItem bookmark(std::string title, std::string url) {
  return {Kind::kLink, std::move(title), std::move(url), {}};
}
FixtureItem folder(std::string title, std::vector<FixtureItem> children) {
  return {Kind::kFolder, std::move(title), {}, std::move(children)};
}
FixtureItem separator() {
  return {Kind::kSeparator, {}, {}, {}};
}

// ASSERT_EQ leaves only this function when it fails: the caller goes on with its next statement.
// The failure message ends with the SQL, because one call may hold many statements.
void run(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error != nullptr ? error : "") << "\n"
      << sql;
}

// Doubles each single quote and wraps the text in quotes, so it's comes out as 'it''s'. The
// sample's bookmarklet needs this, as its URL holds two single quotes.
std::string quotedSql(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// Works byte by byte in one pass, so the & of an entity just added is not escaped again. The bytes
// of a multi-byte UTF-8 character are all above ASCII, so Greek or Japanese titles pass through
// unchanged.
std::string escapedHtml(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else if (c == '"')
      escaped += "&quot;";
    else
      escaped += c;
  }
  return escaped;
}

// The export's lines for items, as both browsers write them: a folder's
// heading, its description, then its list.
void exportItems(const std::vector<FixtureItem>& items, const std::string& indent,
                 std::string& html) {
  for (const FixtureItem& item : items) {
    switch (item.kind) {
      case Kind::kLink:
        html += indent + "<DT><A HREF=\"" + escapedHtml(item.url) + "\" ADD_DATE=\"1\">" +
                escapedHtml(item.title) + "</A>\n";
        break;
      case Kind::kSeparator:
        html += indent + "<HR>\n";
        break;
      case Kind::kFolder:
        html += indent + "<DT><H3 ADD_DATE=\"1\">" + escapedHtml(item.title) + "</H3>\n";
        // Every folder gets a description with an entity and an inline tag in it. None of it may
        // show up in the imported lines or cut the heading off from its list.
        html += indent + "<DD>A folder &amp; its <i>note</i>\n";
        html += indent + "<DL><p>\n";
        exportItems(item.children, indent + "    ", html);
        html += indent + "</DL><p>\n";
        break;
    }
  }
}

constexpr const char* kExportHead =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE>Bookmarks</TITLE>\n";

// The heading goes in as it is, so callers pass text that needs no escaping. An empty items still
// gives a heading with an empty list, which keeps the folder among the top ones.
void exportFolder(const std::string& heading, const std::vector<FixtureItem>& items,
                  std::string& html) {
  html += "    <DT><H3 PERSONAL_TOOLBAR_FOLDER=\"true\">" + heading + "</H3>\n    <DL><p>\n";
  exportItems(items, "        ", html);
  html += "    </DL><p>\n";
}

nlohmann::json jsonChildren(const std::vector<FixtureItem>& items) {
  nlohmann::json children = nlohmann::json::array();
  for (const FixtureItem& item : items) {
    // Separators match neither branch and are left out, so the JSON holds only links and folders.
    if (item.kind == Kind::kLink) {
      // A braced list made only of pairs that start with a string becomes a JSON object, not an
      // array.
      children.push_back({{"type", "url"}, {"name", item.title}, {"url", item.url}});
    } else if (item.kind == Kind::kFolder) {
      children.push_back(
          {{"type", "folder"}, {"name", item.title}, {"children", jsonChildren(item.children)}});
    }
  }
  return children;
}
}  // namespace

// The tests' expected lines and counts depend on this tree: it has eleven links, of which nine are
// imported, one is skipped as a place: query and one as a script link.
FixtureBookmarks sampleBookmarks() {
  return {
      .menu =
          {
              bookmark("Start", "https://example.org/"),
              separator(),
              folder("Site links",
                     {
                         bookmark("Ελληνικά νέα", "https://news.example.gr/?a=1&b=2"),
                         bookmark("Recent", "place:sort=8&maxResults=10"),
                         folder("Русский",
                                {
                                    bookmark("Каталог", "https://example.ru/"),
                                    bookmark("Tidy", "javascript:void(document.body.innerHTML='')"),
                                    folder("深い",
                                           {bookmark("日本語 <ページ>", "https://example.jp/")}),
                                }),
                         separator(),
                         folder("Archive", {bookmark("Old & gone", "https://old.example/")}),
                     }),
              folder("Work", {folder("Archive", {bookmark("", "https://wiki.example.com/")})}),
          },
      .toolbar = {bookmark("Toolbar one", "https://tool.example/"),
                  folder("Reading", {bookmark("Article", "https://read.example/a")})},
      .mobile = {bookmark("Phone", "https://phone.example/")},
  };
}

// The database must be open, without these tables and outside a transaction, or the first
// statements fail.
void writePlaces(sqlite3* db, const FixtureBookmarks& bookmarks) {
  // The ids fixed here are used again below: 2, 3 and 6 are the parents of the menu, toolbar and
  // mobile items. Nothing is put under 5, so that root stays empty. In the type column 1 is a
  // link, 2 a folder and 3 a separator.
  run(db,
      "BEGIN;"
      "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,"
      " visit_count INTEGER DEFAULT 0);"
      "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,"
      " parent INTEGER, position INTEGER, title LONGVARCHAR, dateAdded INTEGER, guid TEXT);"
      "INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES"
      " (1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),"
      " (3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),"
      " (5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______');"
      // A tag: its folder's entries point at pages but are not bookmarks.
      "INSERT INTO moz_places (id, url, title) VALUES (1, 'https://secret.example/', 'Secret');"
      "INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES"
      " (7, 2, 4, 0, 'private', 'tagfolder001');"
      "INSERT INTO moz_bookmarks (id, type, fk, parent, position, guid) VALUES"
      " (8, 1, 1, 7, 0, 'tagentry0001');");
  // Starts well above the fixed ids 1 to 8, so no generated row can clash with them. A link uses
  // its number twice, for its bookmark and for its page.
  sqlite3_int64 nextId = 1000;
  // Each folder's items are inserted last first, so the ids run against the
  // positions and only position gives the browser's order.
  std::function<void(const std::vector<FixtureItem>&, sqlite3_int64)> insert =
      [&](const std::vector<FixtureItem>& items, sqlite3_int64 parent) {
        // The test comes before the decrement, so the body sees size - 1 down to 0 and an empty
        // list is skipped. In the sample's menu, Work at position 3 gets id 1000, its nested
        // folder and link get 1001 and 1002, and Site links at position 2 gets 1003.
        for (std::size_t at = items.size(); at-- > 0;) {
          const FixtureItem& item = items[at];
          const sqlite3_int64 id = nextId++;
          // Holds the values of the five columns both bookmark INSERTs name first, in that order:
          // id, parent, position, title, guid.
          const std::string common = std::to_string(id) + ", " + std::to_string(parent) + ", " +
                                     std::to_string(at) + ", " + quotedSql(item.title) + ", 'guid" +
                                     std::to_string(id) + "'";
          if (item.kind == Kind::kLink) {
            // The page's title is a decoy: an import that took it in place of the bookmark's own
            // would show in the compared lines.
            run(db, "INSERT INTO moz_places (id, url, title) VALUES (" + std::to_string(id) + ", " +
                        quotedSql(item.url) + ", 'The page title, not the bookmark''s');");
            // A bookmark without a title has NULL, as the browser stores it.
            run(db,
                "INSERT INTO moz_bookmarks (id, parent, position, title, guid, type, fk) "
                "VALUES (" +
                    common + ", 1, " + std::to_string(id) + ");" +
                    (item.title.empty() ? "UPDATE moz_bookmarks SET title = NULL WHERE id = " +
                                              std::to_string(id) + ";"
                                        : std::string()));
          } else {
            run(db, "INSERT INTO moz_bookmarks (id, parent, position, title, guid, type) VALUES (" +
                        common + (item.kind == Kind::kFolder ? ", 2);" : ", 3);"));
            if (item.kind == Kind::kFolder) insert(item.children, id);
          }
        }
      };
  insert(bookmarks.menu, 2);
  insert(bookmarks.toolbar, 3);
  insert(bookmarks.mobile, 6);
  run(db, "COMMIT;");
}

void writePlacesFile(const std::string& name, const FixtureBookmarks& bookmarks) {
  ::unlink(name.c_str());
  // Any earlier file has been removed by now, as CREATE TABLE would fail on one that already has
  // the tables. Tests do write the same name several times.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(name.c_str(), &db), SQLITE_OK);
  writePlaces(db, bookmarks);
  sqlite3_close(db);
}

// The library sorts an object's keys by default, so the order in the text is not the order written
// here. Only the children arrays keep the tree's order.
std::string chromiumJson(const FixtureBookmarks& bookmarks) {
  auto root = [](const char* name, const std::vector<FixtureItem>& items) {
    return nlohmann::json{{"type", "folder"}, {"name", name}, {"children", jsonChildren(items)}};
  };
  nlohmann::json document = {{"checksum", "0123456789abcdef"},
                             {"roots",
                              {{"bookmark_bar", root("Bookmarks bar", bookmarks.toolbar)},
                               {"other", root("Other bookmarks", bookmarks.menu)},
                               {"synced", root("Mobile bookmarks", bookmarks.mobile)}}},
                             {"version", 1}};
  return document.dump(3);
}

// The menu's items stand directly in the outermost list, while the other roots are folders after
// them. Other Bookmarks is written although empty, because the tests expect it among the top
// folders.
std::string firefoxExport(const FixtureBookmarks& bookmarks) {
  std::string html = std::string(kExportHead) + "<H1>Bookmarks Menu</H1>\n\n<DL><p>\n";
  exportItems(bookmarks.menu, "    ", html);
  exportFolder("Bookmarks Toolbar", bookmarks.toolbar, html);
  exportFolder("Other Bookmarks", {}, html);
  exportFolder("Mobile Bookmarks", bookmarks.mobile, html);
  return html + "</DL>\n";
}

// Only the toolbar gets a folder of its own. The menu and mobile items lie loose in the outermost
// list, so the top folders are Bookmarks bar, Site links and Work.
std::string chromiumExport(const FixtureBookmarks& bookmarks) {
  std::string html = std::string(kExportHead) + "<H1>Bookmarks</H1>\n<DL><p>\n";
  exportFolder("Bookmarks bar", bookmarks.toolbar, html);
  exportItems(bookmarks.menu, "    ", html);
  exportItems(bookmarks.mobile, "    ", html);
  return html + "</DL><p>\n";
}
