#include "stores/firefox_places.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stores/places_copy.h"

namespace {
constexpr int kBookmark = 1;
constexpr int kFolder = 2;

// The roots as the browser shows them, in the order its export lists them;
// the menu's content is the top of the export, not a folder of it. The tags
// root holds tags, not bookmarks.
struct Root {
  std::string_view guid;
  std::string_view shownAs;  // empty: its content goes at the top
};
constexpr std::array<Root, 4> kRoots = {{
    {"menu________", ""},
    {"toolbar_____", "Bookmarks Toolbar"},
    {"unfiled_____", "Other Bookmarks"},
    {"mobile______", "Mobile Bookmarks"},
}};

// The one query: every entry with its address, in each folder's order.
constexpr const char* kEntries =
    "SELECT b.id, b.type, b.parent, b.title, b.guid, p.url FROM moz_bookmarks b"
    " LEFT JOIN moz_places p ON p.id = b.fk ORDER BY b.parent, b.position, b.id";

struct Entry {
  int type = 0;
  std::string title;
  std::string url;
};
using Entries = std::unordered_map<std::int64_t, Entry>;
// Each folder's entries in its order.
using Children = std::unordered_map<std::int64_t, std::vector<std::int64_t>>;

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::string textColumn(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// A folder's content, depth first. An explicit stack, -1 for a folder's close:
// a damaged database can even loop, so each entry is sent once at most.
void sendChildren(const Entries& entries, Children& children, std::int64_t folder,
                  BookmarkSink& sink) {
  std::vector<std::int64_t> pending;
  auto pushChildren = [&](std::int64_t id) {
    auto found = children.find(id);
    if (found == children.end()) return;
    std::vector<std::int64_t> held = std::move(found->second);
    children.erase(found);
    for (auto it = held.rbegin(); it != held.rend(); ++it) pending.push_back(*it);
  };
  pushChildren(folder);
  while (!pending.empty()) {
    std::int64_t id = pending.back();
    pending.pop_back();
    if (id == -1) {
      sink.closeFolder();
      continue;
    }
    auto found = entries.find(id);
    if (found == entries.end()) continue;
    const Entry& entry = found->second;
    if (entry.type == kBookmark) {
      sink.link(entry.url, entry.title);
    } else if (entry.type == kFolder) {
      sink.openFolder(entry.title);
      pending.push_back(-1);
      pushChildren(id);
    }
  }
}
}  // namespace

std::string readFirefoxPlaces(const std::string& path, BookmarkSink& sink) {
  PlacesCopy copy;
  if (std::string error = copy.make(path); !error.empty()) return error;
  sqlite3* opened = nullptr;
  int status = sqlite3_open_v2(copy.database().c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
  if (status != SQLITE_OK) {
    return "could not open " + path + ": " + (db ? sqlite3_errmsg(db.get()) : "out of memory");
  }
  sqlite3_stmt* prepared = nullptr;
  status = sqlite3_prepare_v2(db.get(), kEntries, -1, &prepared, nullptr);
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
  if (status != SQLITE_OK) {
    return path + " holds no bookmarks of a browser: " + sqlite3_errmsg(db.get());
  }
  Entries entries;
  Children children;
  std::unordered_map<std::string, std::int64_t> roots;
  while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
    std::int64_t id = sqlite3_column_int64(statement.get(), 0);
    Entry& entry = entries[id];
    entry.type = sqlite3_column_int(statement.get(), 1);
    entry.title = textColumn(statement.get(), 3);
    entry.url = textColumn(statement.get(), 5);
    roots.emplace(textColumn(statement.get(), 4), id);
    children[sqlite3_column_int64(statement.get(), 2)].push_back(id);
  }
  if (status != SQLITE_DONE) return "could not read " + path + ": " + sqlite3_errmsg(db.get());
  for (const Root& root : kRoots) {
    auto found = roots.find(std::string(root.guid));
    if (found == roots.end()) continue;
    if (!root.shownAs.empty()) sink.openFolder(root.shownAs);
    sendChildren(entries, children, found->second, sink);
    if (!root.shownAs.empty()) sink.closeFolder();
  }
  return {};
}
