// A Chromium profile with a signed-in user's AccountBookmarks beside its
// Bookmarks: both read as one store.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "stores/bookmark_store.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
std::string line(const std::string& href, const std::string& title) {
  return "<a href=\"" + href + "\">" + title + "</a><br>\n";
}

std::string link(const std::string& href, const std::string& title) {
  return R"({"type": "url", "name": ")" + title + R"(", "url": ")" + href + R"("})";
}

std::string folder(const std::string& name, const std::string& children) {
  return R"({"type": "folder", "name": ")" + name + R"(", "children": [)" + children + "]}";
}

std::string bookmarks(const std::string& bar, const std::string& other) {
  return R"({"checksum": "0", "roots": {"bookmark_bar": )" + folder("Bookmarks bar", bar) +
         R"(, "other": )" + folder("Other bookmarks", other) + R"(}, "version": 1})";
}

class BothFiles : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    ::mkdir("profile", 0700);
    writeFile("profile/Bookmarks",
              bookmarks(link("https://a/", "A") + "," +
                            folder("News", link("https://n1/", "N1") + "," +
                                               folder("Deep", link("https://d/", "D"))),
                        link("https://o/", "O")));
    writeFile("profile/AccountBookmarks",
              bookmarks(folder("News", link("https://n1/", "N1") + "," +
                                           link("https://n1/", "N1 renamed") + "," +
                                           folder("Deep", link("https://d2/", "D2"))) +
                            "," + link("https://a/", "A") + "," + link("https://n1/", "N1") + "," +
                            folder("Phone", link("https://p/", "P")),
                        link("https://o/", "O")));
  }
  static StoreImport import(const std::string& folderName) {
    return importBookmarkStore("profile", {{}, folderName});
  }
};

// A link given once for both files when it is in the same folder of each,
// again when it is elsewhere or titled otherwise; the second file's links
// after the first's.
TEST_F(BothFiles, EveryLinkOfBothOnceForEachPlace) {
  StoreImport store = import("");
  ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << store.error;
  EXPECT_EQ(store.source, "profile/Bookmarks");
  EXPECT_EQ(store.result.dataFile,
            line("https://a/", "A") + line("https://n1/", "N1") + line("https://d/", "D") +
                line("https://o/", "O") + line("https://n1/", "N1 renamed") +
                line("https://d2/", "D2") + line("https://n1/", "N1") + line("https://p/", "P"));
}

// A folder of the same name and place in both is one folder: its links are
// both files', and its name is no more ambiguous than in one file.
TEST_F(BothFiles, FoldersOfTheSameNameAndPlaceAreOne) {
  struct Case {
    const char* folder;
    std::string lines;
  };
  const Case cases[] = {
      {"News", line("https://n1/", "N1") + line("https://d/", "D") +
                   line("https://n1/", "N1 renamed") + line("https://d2/", "D2")},
      {"Deep", line("https://d/", "D") + line("https://d2/", "D2")},
      {"Bookmarks bar/News/Deep", line("https://d/", "D") + line("https://d2/", "D2")},
      {"Phone", line("https://p/", "P")},
  };
  for (const Case& c : cases) {
    StoreImport store = import(c.folder);
    ASSERT_EQ(store.outcome, StoreImport::Outcome::kImported) << c.folder << ": " << store.error;
    EXPECT_EQ(store.result.dataFile, c.lines) << c.folder;
  }
  StoreImport nowhere = import("Nope");
  ASSERT_EQ(nowhere.outcome, StoreImport::Outcome::kFailed);
  EXPECT_EQ(nowhere.error,
            "no folder Nope; the top folders are: Bookmarks bar (in profile/Bookmarks)");
}

// The second file's faults are its own, named as it.
TEST_F(BothFiles, TheSecondFilesFaultNamesIt) {
  writeFile("profile/AccountBookmarks", R"({"roots": {"other": {"children": [)");
  for (const char* folderName : {"", "News"}) {
    StoreImport store = import(folderName);
    ASSERT_EQ(store.outcome, StoreImport::Outcome::kFailed) << folderName;
    EXPECT_EQ(store.error.rfind("profile/AccountBookmarks: not valid JSON: ", 0), 0U)
        << store.error;
  }
}
}  // namespace
