// The store imports' time and peak memory on a million Firefox bookmarks and
// on a Bookmarks file of 200 MB, each against a plain reading of the same
// rows: one SQLite query stepped through, and nlohmann's SAX parser with a
// handler that does nothing. Every reading runs in a child of its own, so its
// peak resident memory (from wait4) is its alone; the lines go to /dev/null.
//
//   quorvel_store_bench [--bookmarks N] [--megabytes N]
//
// The work happens in a scratch folder under $TMPDIR (or /tmp), removed at the end.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "stores/bookmark_store.h"

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;

// Filled by the parent alone: the child hands back nothing but its exit status, and the kernel
// supplies the memory figure.
struct Measure {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;
};

// Runs work in a child; its time, its peak memory and whether it succeeded.
Measure inChild(const std::function<bool()>& work) {
  // The clock starts before the fork, so the time also covers creating the child and its exit.
  const auto start = Clock::now();
  pid_t child = ::fork();
  // _exit skips the stdio flush, so report lines still buffered in the parent's stdout are not
  // printed a second time by each child. The work must therefore close its own files.
  if (child == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Measure m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Linux gives ru_maxrss in KiB, hence a single division for MiB.
  m.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  // A child killed by a signal has no exit code, so WIFEXITED is tested first and a crash counts
  // as a failure.
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

// prefix and n, built so that no compiler takes it for an overlapping copy.
std::string numbered(const char* prefix, long n) {
  std::string text(prefix);
  text += std::to_string(n);
  return text;
}

// Runs every statement in the string in turn. The first error ends the whole benchmark with status
// 2, since figures for a half-built database would mean nothing.
void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error);
    std::exit(2);
  }
}

// The browser's own tables and indexes, its roots, and the bookmarks spread
// over a thousand folders of the menu.
void writePlaces(const std::string& name, long bookmarks) {
  sqlite3* db = nullptr;
  sqlite3_open(name.c_str(), &db);
  // The closing BEGIN opens one transaction that lasts until the COMMIT after the last bookmark;
  // without it each insert would be a transaction of its own. Type 2 rows are folders, and rows 2
  // and 3 hang below the root, row 1.
  exec(db,
       "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
       "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR);"
       "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,"
       " parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT);"
       "CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);"
       "CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);"
       "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________'),"
       " (2, 2, NULL, 1, 0, 'menu', 'menu________'), (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____');"
       "BEGIN;");
  const long folders = 1000;
  sqlite3_stmt* folder = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO moz_bookmarks VALUES (?1, 2, NULL, 2, ?2, ?3, ?4)", -1,
                     &folder, nullptr);
  // Folder ids run from 10 to 1009, clear of the three roots below and of the bookmarks, which
  // start at 10,000 in the same table. Parent 2 puts them all in the menu.
  for (long f = 0; f < folders; ++f) {
    sqlite3_bind_int64(folder, 1, 10 + f);
    sqlite3_bind_int64(folder, 2, f);
    const std::string title = numbered("Folder ", f);
    // SQLITE_TRANSIENT makes SQLite take its own copy; the bindings outlive the string, which is
    // gone at the end of the iteration.
    sqlite3_bind_text(folder, 3, title.c_str(), -1, SQLITE_TRANSIENT);
    const std::string guid = numbered("folder", f);
    sqlite3_bind_text(folder, 4, guid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(folder);
    // A stepped statement must be reset before new values can be bound to it.
    sqlite3_reset(folder);
  }
  sqlite3_finalize(folder);
  sqlite3_stmt* place = nullptr;
  sqlite3_stmt* mark = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO moz_places VALUES (?1, ?2, NULL)", -1, &place, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO moz_bookmarks VALUES (?1, 1, ?1, ?2, ?3, ?4, ?5)", -1, &mark,
                     nullptr);
  for (long b = 0; b < bookmarks; ++b) {
    // One id serves both rows: the bookmark's insert uses ?1 for its own id and again for fk,
    // which is what joins it to its place.
    const long id = 10'000 + b;
    const std::string url =
        numbered("https://site", b % 5000) + numbered(".example.org/page/", b) + "?ref=bookmarks";
    sqlite3_bind_int64(place, 1, id);
    sqlite3_bind_text(place, 2, url.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(place);
    sqlite3_reset(place);
    const std::string title = numbered("Bookmark number ", b) + " about a topic";
    sqlite3_bind_int64(mark, 1, id);
    // Consecutive bookmarks go to different folders, so a folder's rows lie scattered through the
    // table. Bookmark 12,345 gets id 22,345, parent 355 (Folder 345), position 12 and a URL on
    // site2345.
    sqlite3_bind_int64(mark, 2, 10 + b % folders);
    sqlite3_bind_int64(mark, 3, b / folders);
    sqlite3_bind_text(mark, 4, title.c_str(), -1, SQLITE_TRANSIENT);
    const std::string guid = numbered("b", b);
    sqlite3_bind_text(mark, 5, guid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(mark);
    sqlite3_reset(mark);
  }
  sqlite3_finalize(place);
  sqlite3_finalize(mark);
  exec(db, "COMMIT;");
  sqlite3_close(db);
}

// A Bookmarks file as the browser writes it (keys sorted, three-space
// indent), in folders of a thousand links, until it reaches megabytes.
long writeBookmarks(const std::string& name, long megabytes) {
  std::ofstream out(name, std::ios::binary);
  out << "{\n   \"checksum\": \"0\",\n   \"roots\": {\n      \"bookmark_bar\": {\n"
         "         \"children\": [ ";
  // Megabytes are decimal here. The size is checked only between folders, so the file ends with a
  // complete folder and may pass the limit by up to one. With a limit of 0 the header is already
  // past it and no folder is written.
  const auto limit = static_cast<std::streamoff>(megabytes) * 1000 * 1000;
  long links = 0;
  for (long f = 0; out.tellp() < limit; ++f) {
    out << (f == 0 ? "" : ", ") << "{\n            \"children\": [ ";
    // i restarts in each folder and only decides the comma; links runs on through the file and
    // keeps ids, guids and URLs distinct. Link 12,345 is in Folder 12 with i at 345, and its guid
    // ends in 100000012345.
    for (int i = 0; i < 1000; ++i, ++links) {
      out << (i == 0 ? "" : ", ") << "{\n               \"date_added\": \"13300000000000000\",\n"
          << "               \"guid\": \"00000000-0000-4000-8000-" << 100000000000 + links
          << "\",\n               \"id\": \"" << links << "\",\n"
          << "               \"meta_info\": {\n                  \"last_visited_desktop\": "
             "\"13300000000000000\"\n               },\n"
          << "               \"name\": \"Bookmark number " << links << " about a topic\",\n"
          << "               \"type\": \"url\",\n"
          << "               \"url\": \"https://site" << links % 5000 << ".example.org/page/"
          << links << "?ref=bookmarks\"\n            }";
    }
    out << " ],\n            \"name\": \"Folder " << f << "\",\n            \"type\": \"folder\"\n"
        << "         }";
  }
  // Closes what the header opened: the bar's children, the bar itself, the roots and the document.
  out << " ],\n         \"name\": \"Bookmarks bar\",\n         \"type\": \"folder\"\n      }\n"
         "   },\n   \"version\": 1\n}\n";
  return links;
}

// Writing each line to /dev/null keeps the output call in the measurement but leaves out the disk.
// A short write makes the callback return false, and an import that yields no links counts as a
// failure.
bool importToNull(const std::string& name, const std::string& folder) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  StoreImport store = importBookmarkStore(name, {{}, folder, [sink](std::string_view line) {
                                                   return std::fwrite(line.data(), 1, line.size(),
                                                                      sink) == line.size();
                                                 }});
  std::fclose(sink);
  return store.outcome == StoreImport::Outcome::kImported && store.result.imported > 0;
}

// Adding up the column lengths makes the query deliver both texts of each row. The order matches
// the index on parent and position, and the left join keeps bookmarks without a place, whose NULL
// URL adds 0. If opening or preparing fails, no row arrives, the sum stays 0 and the run is
// reported as failed.
bool plainQuery(const std::string& name) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT b.title, p.url FROM moz_bookmarks b LEFT JOIN moz_places p"
                     " ON p.id = b.fk WHERE b.type = 1 ORDER BY b.parent, b.position",
                     -1, &statement, nullptr);
  std::size_t bytes = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, 0) +
                                      sqlite3_column_bytes(statement, 1));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return bytes > 0;
}

bool plainSax(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // Returning true tells the parser to go on, so each token is parsed and then dropped without a
  // document being built in memory.
  struct Nothing : nlohmann::json_sax<nlohmann::json> {
    bool null() override { return true; }
    bool boolean(bool /*value*/) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // False stops the parse and becomes the result of sax_parse, so a malformed file shows up as a
    // failed run.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
      return false;
    }
  } nothing;
  return nlohmann::json::sax_parse(in, &nothing);
}

// The label is padded to 44 columns to line the figures up. A failed run still prints its time and
// memory, with the mark behind them.
void report(const char* what, const Measure& m) {
  std::printf("%-44s %8.2f s %8.1f MiB%s\n", what, m.seconds, m.peakMiB, m.ok ? "" : "  FAILED");
}
}  // namespace

// Both files are written once, before any measurement, and the six children run one after another
// on the same data, so their figures can be compared.
int main(int argc, char** argv) {
  long bookmarks = 1'000'000;
  long megabytes = 200;
  // Arguments are taken in pairs: an unknown name is skipped along with its value, and a last
  // argument without a partner is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--bookmarks") bookmarks = std::atol(argv[i + 1]);
    if (arg == "--megabytes") megabytes = std::atol(argv[i + 1]);
  }
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. The process id in the name keeps two benchmarks running at
  // once out of each other's files.
  const fs::path scratch = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
                           ("quorvel-store-bench-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const std::string places = (scratch / "places.sqlite").string();
  const std::string json = (scratch / "Bookmarks").string();
  writePlaces(places, bookmarks);
  const long links = writeBookmarks(json, megabytes);
  std::printf("places.sqlite: %ld bookmarks, %.0f MB; Bookmarks: %ld links, %.0f MB\n", bookmarks,
              static_cast<double>(fs::file_size(places)) / 1e6, links,
              static_cast<double>(fs::file_size(json)) / 1e6);
  report("places.sqlite: one plain query", inChild([&] { return plainQuery(places); }));
  report("places.sqlite: the import", inChild([&] { return importToNull(places, ""); }));
  // Folder 7 holds bookmarks 7, 1007, 2007 and so on, a thousand of the default million. In the
  // Bookmarks file it is links 7000 to 7999, so that file needs at least eight folders for the
  // same selection to find anything.
  report("places.sqlite: the import, --folder",
         inChild([&] { return importToNull(places, "Folder 7"); }));
  report("Bookmarks: a plain SAX read", inChild([&] { return plainSax(json); }));
  report("Bookmarks: the import", inChild([&] { return importToNull(json, ""); }));
  report("Bookmarks: the import, --folder",
         inChild([&] { return importToNull(json, "Folder 7"); }));
  // Each child has been waited for by now, so nothing still reads the files.
  fs::remove_all(scratch);
  return 0;
}
