// What every store import holds whatever its input: the JSON's own errors
// said, text made UTF-8 and NUL bytes dropped and counted, the ambiguous
// --folder named, the HTML limits and probe kept with --folder, and every
// input opened as any input is.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/failure_reason.h"
#include "stores/bookmark_fixtures.h"
#include "stores/bookmark_store.h"
#include "stores/browser_profiles.h"
#include "stores/chromium_bookmarks.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
namespace fs = std::filesystem;

std::string line(const std::string& href, const std::string& title) {
  return "<a href=\"" + href + "\">" + title + "</a><br>\n";
}

std::string otherRoot(const std::string& children) {
  return R"({"roots": {"other": {"children": [)" + children + R"(], "type": "folder"}}})";
}

struct JsonCase {
  const char* name;
  std::string json;
  std::string lines;  // empty: the import fails
  std::string error;  // the start of its message
  std::uint64_t undecodable = 0;
  std::uint64_t nuls = 0;
};

TEST_F(InTempDir, ChromiumBookmarksReadAsAStream) {
  std::string deep;
  for (std::size_t i = 0; i <= kDeepestJsonNodes; ++i) deep += R"({"children": [)";
  const JsonCase cases[] = {
      {"Cut", R"({"roots": {"other": {"children": [{"type": "url", "url": "https://a/")", "",
       "b.json: not valid JSON: parse error at line 1, column 70: syntax error while parsing "
       "object - unexpected end of input; expected '}'"},
      {"Nul",
       otherRoot(R"({"type": "url", "name": "A\u0000B", "url": "https://x.example/\u0000y"})"),
       line("https://x.example/y", "AB"), "", 0, 2},
      {"NotUtf8",
       otherRoot("{\"type\": \"url\", \"name\": \"A\xFF"
                 "B\", \"url\": \"https://u/\"}"),
       line("https://u/", "A\uFFFDB"), "", 1, 0},
      // A folder's name after its content, as the browser writes its keys.
      {"NameAfterContent",
       R"({"roots": {"bookmark_bar": {"children": [{"children": [{"name": "L", "type": "url",)"
       R"( "url": "https://l/"}], "name": "F", "type": "folder"}], "name": "Bar"}}})",
       line("https://l/", "L"), ""},
      {"LongString", otherRoot("{\"name\": \"" + std::string(kLongestJsonToken + 1, 'x') + "\"}"),
       "", "b.json: a JSON string of over 2 MiB: not imported"},
      {"TooDeep", R"({"roots": {"other": )" + deep, "",
       "b.json: bookmarks nested more than 100000 deep: not imported"},
  };
  for (const JsonCase& c : cases) {
    writeFile("b.json", c.json);
    StoreImport store = importBookmarkStore("b.json", {});
    if (c.lines.empty()) {
      EXPECT_EQ(store.outcome, StoreImport::Outcome::kFailed) << c.name;
      EXPECT_EQ(store.error.substr(0, c.error.size()), c.error) << c.name << ": " << store.error;
      continue;
    }
    ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << c.name << ": " << store.error;
    EXPECT_EQ(store.result.dataFile, c.lines) << c.name;
    EXPECT_EQ(store.result.undecodableBytes, c.undecodable) << c.name;
    EXPECT_EQ(store.result.droppedNuls, c.nuls) << c.name;
  }
}

// A title is read as its bytes: a NUL does not cut it, and a byte that is
// not UTF-8 becomes U+FFFD; an id of -1 is a bookmark like any other.
TEST_F(InTempDir, FirefoxTextMadeUtf8AndCounted) {
  writePlacesFile("places.sqlite", {});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("places.sqlite", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO moz_places (id, url) VALUES (-1, 'https://n.example/'),"
                         " (-2, CAST(X'68747470733A2F2F752FFF' AS TEXT));"
                         "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid)"
                         " SELECT -1, 1, -1, id, 0, CAST(X'41004200' AS TEXT), 'nul_bookmark'"
                         " FROM moz_bookmarks WHERE guid = 'menu________';"
                         "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid)"
                         " SELECT -2, 1, -2, id, 1, CAST(X'41FF42' AS TEXT), 'bad_bookmark'"
                         " FROM moz_bookmarks WHERE guid = 'menu________';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  StoreImport store = importBookmarkStore("places.sqlite", {});
  ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << store.error;
  EXPECT_EQ(store.result.dataFile,
            line("https://n.example/", "AB") + line("https://u/\uFFFD", "A\uFFFDB"));
  EXPECT_EQ(encodingSummary(store.result, "places.sqlite"),
            "places.sqlite: 2 bytes could not be read as UTF-8 and became U+FFFD; 2 NUL "
            "characters left out");
}

struct FolderCase {
  const char* name;
  const char* folder;
  std::string lines;
  std::string error;
};

// A folder named "A/B" and a folder B in A both answer to A/B: said, with both.
TEST_F(InTempDir, FolderNamesThatFitSeveralFoldersAreSaid) {
  writeFile("export.html",
            "<DL><DT><H3>A</H3><DL><DT><H3>B</H3><DL><DT><A HREF=https://ab/>in B</A></DL></DL>"
            "<DT><H3>X</H3><DL><DT><H3>A/B</H3><DL><DT><A HREF=https://named/>named</A></DL>"
            "<DT><H3>A</H3><DL></DL></DL></DL>");
  const FolderCase cases[] = {
      // The folder found by its path is offered from the top, which names it alone.
      {"PathOrName", "A/B", "",
       "there are 2 folders A/B: /A/B, X/A/B; give one as its path with / (in export.html)"},
      {"FromTheTop", "/A/B", line("https://ab/", "in B"), ""},
      {"ByFullPath", "X/A/B", line("https://named/", "named"), ""},
      // A top folder and a deeper one of its name are both offered.
      {"TopAndDeeper", "A", "",
       "there are 2 folders A: /A, X/A; give one as its path with / (in export.html)"},
      {"TopByItself", "/A", line("https://ab/", "in B"), ""},
      // Any case when no folder has the case given.
      {"AnyCase", "x/a/b", line("https://named/", "named"), ""},
      {"AnyCaseAmbiguous", "a", "",
       "there are 2 folders a: /A, X/A; give one as its path with / (in export.html)"},
      {"Blank", " \t", "", kFolderNameMissing},
  };
  for (const FolderCase& c : cases) {
    StoreImport store = importBookmarkStore("export.html", {{}, c.folder});
    if (!c.error.empty()) {
      EXPECT_EQ(store.outcome, StoreImport::Outcome::kFailed) << c.name;
      EXPECT_EQ(store.error, c.error) << c.name;
      continue;
    }
    ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << c.name << ": " << store.error;
    EXPECT_EQ(store.result.dataFile, c.lines) << c.name;
  }
}

// With --folder an HTML file ends as it does without: a limit met inside the
// folder fails the import (no cut file), and what is not HTML is told early.
TEST_F(InTempDir, HtmlWithAFolderEndsAsWithout) {
  writeFile("long-comment.html", "<DL><DT><H3>F</H3><DL><DT><A HREF=https://a/>a</A><!--" +
                                     std::string(std::size_t{3} * 1024 * 1024, 'c'));
  StoreImport store = importBookmarkStore("long-comment.html", {{}, "F"});
  EXPECT_EQ(store.outcome, StoreImport::Outcome::kImported);
  EXPECT_EQ(store.result.end, ImportEnd::kTokenTooLong);
  const auto start = std::chrono::steady_clock::now();
  store = importBookmarkStore("/dev/zero", {{}, "x"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(store.result.end, ImportEnd::kNotHtml);
  // Every line written goes through the caller's writer, and its failure ends the import.
  writeFile("export.html", "<DL><DT><A HREF=https://1/>1</A><DT><A HREF=https://2/>2</A></DL>");
  int written = 0;
  store = importBookmarkStore("export.html",
                              {{}, "", [&written](std::string_view) { return ++written < 1; }});
  EXPECT_EQ(store.outcome, StoreImport::Outcome::kNotAStore);
  writeFile(
      "b.json",
      otherRoot(R"({"type": "url", "url": "https://1/"}, {"type": "url", "url": "https://2/"})"));
  store = importBookmarkStore("b.json", {{}, "", [](std::string_view) { return false; }});
  EXPECT_EQ(store.result.end, ImportEnd::kWriteError);
  EXPECT_EQ(store.result.imported, 0U);
}

struct InputCase {
  const char* name;
  bool needsRoot;
  void (*make)();
  std::string error;  // empty: imported
};

// Every file the import opens is opened as every input is: a link of
// another user's is refused, and a side file that never ends is not read on.
TEST_F(InTempDir, EveryInputIsOpenedAsAnyInputIs) {
  writePlacesFile("real.sqlite", sampleBookmarks());
  const InputCase cases[] = {
      {"OwnLink", false, [] { ASSERT_EQ(::symlink("real.sqlite", "in.sqlite"), 0); }, ""},
      {"StrangersLink", true,
       [] {
         ASSERT_EQ(::symlink("real.sqlite", "in.sqlite"), 0);
         ASSERT_EQ(::lchown("in.sqlite", 65534, 65534), 0);
       },
       "could not read in.sqlite: " + failureReason(kLinkOfAnotherUser)},
      {"StrangersLogLink", true,
       [] {
         ASSERT_EQ(::symlink("real.sqlite", "in.sqlite"), 0);
         ASSERT_EQ(::symlink("real.sqlite", "in.sqlite-wal"), 0);
         ASSERT_EQ(::lchown("in.sqlite-wal", 65534, 65534), 0);
       },
       "could not open in.sqlite-wal: " + failureReason(kLinkOfAnotherUser)},
  };
  for (const InputCase& c : cases) {
    fs::remove("in.sqlite");
    fs::remove("in.sqlite-wal");
    if (c.needsRoot && ::geteuid() != 0) continue;  // links of another user need root
    c.make();
    StoreImport store = importBookmarkStore("in.sqlite", {});
    if (c.error.empty()) {
      EXPECT_EQ(store.outcome, StoreImport::Outcome::kImported) << c.name << ": " << store.error;
    } else {
      EXPECT_EQ(store.error, c.error) << c.name;
    }
  }
}

struct ProfileCase {
  const char* name;
  void (*make)(const fs::path& home);
  std::string error;  // after the home folder
};

TEST_F(InTempDir, ProfileFilesSayWhyTheyCannotBeRead) {
  const fs::path home = fs::current_path() / "home";
  const ProfileCase cases[] = {
      {"IniEndless",
       [](const fs::path& at) {
         fs::create_symlink("/dev/zero", at / ".mozilla/firefox/profiles.ini");
       },
       "/.mozilla/firefox/profiles.ini: " + failureReason(kNotRegularFile)},
      {"ProfileUnderAFile",
       [](const fs::path& at) {
         writeFile(at / "file", "");
         writeFile(at / ".mozilla/firefox/profiles.ini",
                   "[Profile0]\nIsRelative=0\nPath=" + (at / "file/p").string() + "\n");
       },
       "/file/p/places.sqlite: Not a directory"},
      {"ProfileMissing",
       [](const fs::path& at) {
         writeFile(at / ".mozilla/firefox/profiles.ini",
                   "[Profile0]\nIsRelative=0\nPath=" + (at / "gone").string() + "\n");
       },
       "/gone/places.sqlite not found"},
      {"ProfileShut",
       [](const fs::path& at) {
         fs::create_directories(at / "shut/p");
         ::chmod((at / "shut").c_str(), 0);
         writeFile(at / ".mozilla/firefox/profiles.ini",
                   "[Profile0]\nIsRelative=0\nPath=" + (at / "shut/p").string() + "\n");
       },
       "/shut/p/places.sqlite: Permission denied"},
  };
  for (const ProfileCase& c : cases) {
    fs::remove_all(home);
    fs::create_directories(home / ".mozilla/firefox");
    c.make(home);
    const std::string error = chooseProfile(Browser::kFirefox, {home, home / ".config"}, "").error;
    ::chmod((home / "shut").c_str(), 0700);
    if (std::string(c.name) == "ProfileShut" && ::geteuid() == 0)
      continue;  // root enters any folder
    EXPECT_TRUE(error.ends_with(c.error)) << c.name << ": " << error;
  }
  // A Local State that never ends leaves the default profile.
  fs::create_directories(home / ".config/chromium/Default");
  writeFile(home / ".config/chromium/Default/Bookmarks", "{}");
  fs::create_symlink("/dev/zero", home / ".config/chromium/Local State");
  EXPECT_EQ(chooseProfile(Browser::kChromium, {home, home / ".config"}, "").store,
            (home / ".config/chromium/Default/Bookmarks").string());
}
}  // namespace
