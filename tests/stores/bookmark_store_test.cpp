/*
 * Checks that one sample tree, written in four formats, is imported as the same lines whichever
 * format it came from. The parameterised fixture writes its source under a neutral file name,
 * imports it and compares the resulting text with constants put together here. Two plain tests
 * follow: one compares each store with the export made from the same bookmarks, the other covers
 * files that hold no bookmarks. The constants mirror sampleBookmarks(), so a change there has to
 * be repeated here.
 */
#include "stores/bookmark_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stores/bookmark_fixtures.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
// A data-file line as the import writes it.
std::string line(const std::string& body) {
  return body + "<br>\n";
}
const std::string kStart = line(R"(<a href="https://example.org/">Start</a>)");
const std::string kGreek =
    line(R"(<a href="https://news.example.gr/?a=1&amp;b=2">Ελληνικά νέα</a>)");
const std::string kRussian = line(R"(<a href="https://example.ru/">Каталог</a>)");
const std::string kJapanese = line(R"(<a href="https://example.jp/">日本語 &lt;ページ&gt;</a>)");
const std::string kOld = line(R"(<a href="https://old.example/">Old &amp; gone</a>)");
// The sample gives this link no title, so its address is expected as its text.
const std::string kWiki =
    line(R"(<a href="https://wiki.example.com/">https://wiki.example.com/</a>)");
const std::string kToolbar = line(R"(<a href="https://tool.example/">Toolbar one</a>)");
const std::string kArticle = line(R"(<a href="https://read.example/a">Article</a>)");
const std::string kPhone = line(R"(<a href="https://phone.example/">Phone</a>)");
// The menu read depth first, each folder's links at the folder's own place. It has eight links but
// gives six lines, as the place: query and the bookmarklet are skipped.
const std::string kMenuLines = kStart + kGreek + kRussian + kJapanese + kOld + kWiki;

struct Source {
  const char* name;
  std::function<void(const std::string& file)> write;
  std::string allLines;    // the whole store, in its browser's order
  std::string topFolders;  // as the error for a missing folder lists them
};

// GoogleTest finds this by the type's namespace and uses it to show the parameter by name instead
// of as raw bytes.
void PrintTo(const Source& source, std::ostream* out) {
  *out << source.name;
}

// The order counts: StoreAndExport picks entries by index and expects each store right before its
// export, 0 with 1 and 2 with 3. The Firefox sources begin with the menu, the Chromium ones with
// the toolbar.
const std::vector<Source>& sources() {
  static const std::vector<Source> kSources = {
      {"FirefoxPlaces", [](const std::string& file) { writePlacesFile(file, sampleBookmarks()); },
       kMenuLines + kToolbar + kArticle + kPhone,
       "Site links, Work, Bookmarks Toolbar, Other Bookmarks, Mobile Bookmarks"},
      {"FirefoxExport",
       [](const std::string& file) { writeFile(file, firefoxExport(sampleBookmarks())); },
       kMenuLines + kToolbar + kArticle + kPhone,
       "Site links, Work, Bookmarks Toolbar, Other Bookmarks, Mobile Bookmarks"},
      {"ChromiumBookmarks",
       [](const std::string& file) { writeFile(file, chromiumJson(sampleBookmarks())); },
       kToolbar + kArticle + kMenuLines + kPhone, "Bookmarks bar, Site links, Work"},
      {"ChromiumExport",
       [](const std::string& file) { writeFile(file, chromiumExport(sampleBookmarks())); },
       kToolbar + kArticle + kMenuLines + kPhone, "Bookmarks bar, Site links, Work"},
  };
  return kSources;
}

class EverySource : public InTempDir, public ::testing::WithParamInterface<Source> {
 protected:
  // The file's name says nothing of what it holds: its bytes tell.
  StoreImport import(const std::string& folder, bool keepScriptLinks = false) {
    // Written anew on each call, so one test can import several times from a fresh source.
    GetParam().write("bookmarks");
    return importBookmarkStore("bookmarks", {{.keepScriptLinks = keepScriptLinks}, folder});
  }
};

TEST_P(EverySource, AllBookmarksInTheBrowsersOrderTagsAndSeparatorsLeftOut) {
  // No folder has this name, so the import must fail, even for HTML. The call also leaves the file
  // that the next import reads without a folder.
  StoreImport store = import("Every folder");
  ASSERT_EQ(store.outcome, StoreImport::Outcome::kFailed);
  store = importBookmarkStore("bookmarks", {});
  // Matches FirefoxExport and ChromiumExport, so the checks after this block run only for the two
  // real stores.
  if (std::string_view(GetParam().name).ends_with("Export")) {
    // Plain HTML without --folder is left to the HTML import.
    EXPECT_EQ(store.outcome, StoreImport::Outcome::kNotAStore);
    return;
  }
  ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << store.error;
  EXPECT_EQ(store.result.dataFile, GetParam().allLines);
  // Nine imported and two skipped make up the sample's eleven links. The tagged page that
  // writePlaces adds is in neither count.
  EXPECT_EQ(store.result.imported, 9U);
  EXPECT_EQ(store.result.skippedFor(SkipReason::kPlaceQuery), 1U);
  EXPECT_EQ(store.result.skippedFor(SkipReason::kScript), 1U);
  EXPECT_EQ(store.source, "bookmarks");
  EXPECT_FALSE(store.fromProfile);
  EXPECT_EQ(importSummary(store.result, store.source, "--keep-script-links"),
            "9 links imported from bookmarks; skipped 1 place: query, 1 script link (kept with "
            "--keep-script-links)");
}

TEST_P(EverySource, TheBookmarkletKeptOnRequest) {
  StoreImport store = import("Русский", true);
  ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << store.error;
  // The raw string needs the delimiter x because the link itself contains a closing bracket
  // followed by a quote, which would end a plain one too early.
  EXPECT_EQ(store.result.dataFile,
            kRussian + line(R"x(<a href="javascript:void(document.body.innerHTML='')">Tidy</a>)x") +
                kJapanese);
}

struct FolderCase {
  const char* folder;
  std::string lines;
};

TEST_P(EverySource, OneFolderAtEachDepthTheSameFromEverySource) {
  // A folder brings the links of its subfolders too: Work has none of its own, yet gives the one
  // in its Archive. A bare name is found at any depth, while a name with / is a path from the top.
  const FolderCase cases[] = {
      {"Site links", kGreek + kRussian + kJapanese + kOld},
      {"Русский", kRussian + kJapanese},
      {"深い", kJapanese},
      {"Reading", kArticle},
      {"Work", kWiki},
      // Archive is in two places: each is found by its path.
      {"Site links/Archive", kOld},
      {"Work/Archive", kWiki},
      {"Site links/Русский/深い", kJapanese},
  };
  for (const FolderCase& c : cases) {
    StoreImport store = import(c.folder);
    ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << c.folder << ": " << store.error;
    EXPECT_EQ(store.result.dataFile, c.lines) << c.folder;
  }
}

TEST_P(EverySource, AFolderNamedTwiceOrNowhereIsAnError) {
  // Both folders called Archive match the bare name, and the error must give each one's full path
  // so that the user can pick.
  StoreImport twice = import("Archive");
  ASSERT_EQ(twice.outcome, StoreImport::Outcome::kFailed);
  EXPECT_EQ(twice.error,
            "there are 2 folders Archive: Site links/Archive, Work/Archive; give one as its path "
            "with / (in bookmarks)");
  StoreImport nowhere = import("Links for the site");
  ASSERT_EQ(nowhere.outcome, StoreImport::Outcome::kFailed);
  EXPECT_EQ(nowhere.error, "no folder Links for the site; the top folders are: " +
                               GetParam().topFolders + " (in bookmarks)");
  // The first part of the path exists and only the last does not: that must fail, not fall back to
  // Site links.
  EXPECT_EQ(import("Site links/Nope").outcome, StoreImport::Outcome::kFailed);
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Sources, EverySource, ::testing::ValuesIn(sources()),
                         [](const auto& info) { return std::string(info.param.name); });

// An export holds the same lines as the store it was made from, whole.
TEST(StoreAndExport, TheSameLinesWhole) {
  ScratchDir dir;
  // Indexes into sources(): a store and the export of the same browser.
  for (const auto& [store, exported] : {std::pair{0, 1}, std::pair{2, 3}}) {
    sources()[store].write("store");
    sources()[exported].write("export.html");
    StoreImport fromStore = importBookmarkStore("store", {});
    ASSERT_EQ(fromStore.outcome, StoreImport::Outcome::kImported);
    // The export goes through importLinks because importBookmarkStore, given no folder, answers
    // kNotAStore for HTML.
    EXPECT_EQ(importLinks(readFile("export.html"), {}).dataFile, fromStore.result.dataFile)
        << sources()[exported].name;
  }
}

TEST(StoreKinds, WhatIsNotAStore) {
  ScratchDir dir;
  // JSON without roots, and an SQLite database of something else.
  writeFile("other.json", R"({"name": "not bookmarks"})");
  // Such JSON is only reported as no store, while the SQLite file below is a failure with a
  // message.
  EXPECT_EQ(importBookmarkStore("other.json", {}).outcome, StoreImport::Outcome::kNotAStore);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("other.sqlite", &db), SQLITE_OK);
  // SQLite writes its file header with the first change, so without a table the file would stay
  // empty and not be known as a database.
  sqlite3_exec(db, "CREATE TABLE t (x INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  StoreImport store = importBookmarkStore("other.sqlite", {});
  EXPECT_EQ(store.outcome, StoreImport::Outcome::kFailed);
  // A position of 0 means the message begins with this text; what follows it is left open.
  EXPECT_EQ(store.error.find("other.sqlite holds no bookmarks of a browser"), 0U) << store.error;
  store = importBookmarkStore("missing.sqlite", {});
  EXPECT_EQ(store.outcome, StoreImport::Outcome::kFailed);
  EXPECT_EQ(store.error, "could not read missing.sqlite: No such file or directory");
}
}  // namespace
