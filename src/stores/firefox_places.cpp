#include "stores/firefox_places.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stores/places_copy.h"
#include "stores/places_database.h"
#include "stores/places_folders.h"

namespace {
// A folder's links between two of its folders, over the (parent, position)
// index, whose keys end in the id: lower and upper bounds are optional.
constexpr std::string_view kLinks =
    "SELECT b.title, p.url FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk"
    " WHERE b.parent = ?1 AND b.type = 1";
constexpr std::string_view kAfter = " AND (b.position, b.id) > (?2, ?3)";
constexpr std::string_view kBefore = " AND (b.position, b.id) < (?4, ?5)";
constexpr std::string_view kInOrder = " ORDER BY b.position, b.id";
constexpr std::string_view kUnplaced = " AND b.position IS NULL ORDER BY b.id";
// Made in the private copy when a damaged store lacks it, so that no folder
// costs a scan of the whole table.
constexpr const char* kParentIndexCheck =
    "SELECT 1 FROM pragma_index_list('moz_bookmarks') l, pragma_index_info(l.name) i"
    " WHERE i.seqno = 0 AND i.name = 'parent'";
constexpr const char* kParentIndex =
    "CREATE INDEX quorvel_parent_position ON moz_bookmarks (parent, position)";

// The link statements, by the bounds they take.
enum class Bounds { kUnplaced, kAll, kBefore, kAfter, kBetween };

}  // namespace

struct PlacesReader::State {
  PlacesDatabase database;
  std::vector<PlacesFolder> folders;
  std::vector<std::size_t> roots;  // for each of kPlacesRoots, its folder or npos
  // By Bounds: links without a position, all with one, before a folder, after
  // one, between two.
  std::array<Statement, 5> links;

  std::string prepare();
  std::string sendLinks(std::size_t folder, const PlacesFolder* after, const PlacesFolder* before,
                        Bounds bounds, BookmarkSink& sink, StoreText& text);
  std::string sendFolder(std::size_t root, PlacesPart part, std::vector<bool>& sent,
                         BookmarkSink& sink, StoreText& text);
};

std::string PlacesReader::State::prepare() {
  sqlite3* db = database.handle();
  Statement check;
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(db, kParentIndexCheck, -1, &prepared, nullptr) != SQLITE_OK) {
    return database.failure("could not read");
  }
  check.reset(prepared);
  const int status = sqlite3_step(check.get());
  check.reset();
  if (status == SQLITE_DONE &&
      sqlite3_exec(db, kParentIndex, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return database.failure("could not index");
  }
  const std::array<std::string, 5> sql = {
      std::string(kLinks) + std::string(kUnplaced),
      std::string(kLinks) + " AND b.position IS NOT NULL" + std::string(kInOrder),
      std::string(kLinks) + std::string(kBefore) + std::string(kInOrder),
      std::string(kLinks) + std::string(kAfter) + std::string(kInOrder),
      std::string(kLinks) + std::string(kAfter) + std::string(kBefore) + std::string(kInOrder)};
  for (std::size_t i = 0; i < sql.size(); ++i) {
    prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql[i].c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
      return database.failure("could not read");
    }
    links[i].reset(prepared);
  }
  return {};
}

std::string PlacesReader::State::sendLinks(std::size_t folder, const PlacesFolder* after,
                                           const PlacesFolder* before, Bounds bounds,
                                           BookmarkSink& sink, StoreText& text) {
  sqlite3_stmt* statement = links[static_cast<std::size_t>(bounds)].get();
  sqlite3_bind_int64(statement, 1, folders[folder].id);
  if (after != nullptr) {
    sqlite3_bind_value(statement, 2, after->position.get());
    sqlite3_bind_int64(statement, 3, after->id);
  }
  if (before != nullptr) {
    sqlite3_bind_value(statement, 4, before->position.get());
    sqlite3_bind_int64(statement, 5, before->id);
  }
  int status = SQLITE_OK;
  while (!sink.stopped() && (status = sqlite3_step(statement)) == SQLITE_ROW) {
    database.rowCame();
    const std::string title(text.clean(columnText(statement, 0)));
    sink.link(text.clean(columnText(statement, 1)), title);
  }
  sqlite3_reset(statement);
  database.rowCame();
  if (status != SQLITE_ROW && status != SQLITE_DONE && status != SQLITE_OK) {
    return database.failure("could not read");
  }
  return {};
}

// A folder's content, depth first: its links between its folders, range by
// range. An explicit stack; a damaged database can even loop, so each
// folder's content is sent once at most.
std::string PlacesReader::State::sendFolder(std::size_t root, PlacesPart part,
                                            std::vector<bool>& sent, BookmarkSink& sink,
                                            StoreText& text) {
  struct Frame {
    std::size_t folder;
    std::size_t next = 0;
    const PlacesFolder* lastPlaced = nullptr;  // its last folder with a position, sent
  };
  const bool withLinks = part == PlacesPart::kEverything;
  std::vector<Frame> way{{root}};
  sent[root] = true;
  if (withLinks) {
    if (auto error = sendLinks(root, nullptr, nullptr, Bounds::kUnplaced, sink, text);
        !error.empty()) {
      return error;
    }
  }
  while (!way.empty() && !sink.stopped()) {
    Frame& frame = way.back();
    const PlacesFolder& folder = folders[frame.folder];
    if (frame.next == folder.children.size()) {
      std::string error;
      if (withLinks) {
        error = frame.lastPlaced != nullptr
                    ? sendLinks(frame.folder, frame.lastPlaced, nullptr, Bounds::kAfter, sink, text)
                    : sendLinks(frame.folder, nullptr, nullptr, Bounds::kAll, sink, text);
      }
      if (!error.empty()) return error;
      way.pop_back();
      if (!way.empty()) sink.closeFolder();
      continue;
    }
    const std::size_t child = folder.children[frame.next++];
    const PlacesFolder& next = folders[child];
    if (sqlite3_value_type(next.position.get()) != SQLITE_NULL) {
      if (withLinks) {
        const PlacesFolder* after = frame.lastPlaced;
        std::string error =
            sendLinks(frame.folder, after, &next,
                      after != nullptr ? Bounds::kBetween : Bounds::kBefore, sink, text);
        if (!error.empty()) return error;
      }
      frame.lastPlaced = &next;
    }
    if (next.live) {
      // Its items were the feed's, not the user's: the feed is the bookmark.
      if (withLinks) sink.link(next.feed, next.title);
      sent[child] = true;
      continue;
    }
    sink.openFolder(next.title);
    if (sent[child]) {
      sink.closeFolder();
      continue;
    }
    sent[child] = true;
    if (withLinks) {
      if (auto error = sendLinks(child, nullptr, nullptr, Bounds::kUnplaced, sink, text);
          !error.empty()) {
        return error;
      }
    }
    way.push_back({child});
  }
  return {};
}

PlacesReader::PlacesReader() = default;
PlacesReader::~PlacesReader() = default;

std::string PlacesReader::open(const std::string& database, const std::string& path) {
  state_ = std::make_unique<State>();
  if (std::string error = state_->database.open(database, path); !error.empty()) return error;
  return state_->prepare();
}

std::string PlacesReader::read(PlacesPart part, BookmarkSink& sink, StoreText& text) {
  state_->folders.clear();
  if (std::string error = loadPlacesFolders(state_->database, text, state_->folders, state_->roots);
      !error.empty())
    return error;
  std::vector<bool> sent(state_->folders.size(), false);
  for (std::size_t i = 0; i < kPlacesRoots.size() && !sink.stopped(); ++i) {
    const std::size_t root = state_->roots[i];
    if (root == kNoFolder) continue;
    const PlacesRoot& kind = kPlacesRoots[i];
    if (kind.atTop) {
      sink.openTopRoot(kind.shownAs);
    } else {
      sink.openFolder(kind.shownAs);
    }
    // The title the user saw, unless the store keeps the root's inner name
    // (today's browser shows its own words for it).
    const std::string& stored = state_->folders[root].title;
    if (!stored.empty() && stored != kind.name && stored != kind.shownAs) sink.alsoNamed(stored);
    if (!sent[root]) {
      if (std::string error = state_->sendFolder(root, part, sent, sink, text); !error.empty()) {
        return error;
      }
    }
    if (kind.atTop) {
      sink.closeTopRoot();
    } else {
      sink.closeFolder();
    }
  }
  return {};
}

std::string readFirefoxPlaces(const std::string& path, BookmarkSink& sink, StoreText& text) {
  PlacesCopy copy;
  if (std::string error = copy.make(path); !error.empty()) return error;
  PlacesReader reader;
  if (std::string error = reader.open(copy.database(), path); !error.empty()) return error;
  return reader.read(PlacesPart::kEverything, sink, text);
}
