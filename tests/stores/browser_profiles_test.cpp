#include "stores/browser_profiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "stores/bookmark_fixtures.h"
#include "stores/bookmark_store.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
namespace fs = std::filesystem;

// A home folder of the test's own, with the browsers' folders made on demand.
class FakeHome : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    homes_ = {fs::current_path() / "home", fs::current_path() / "home/.config"};
  }
  void put(const std::string& name, const std::string& bytes) {
    fs::path path = fs::path(homes_.home) / name;
    fs::create_directories(path.parent_path());
    writeFile(path, bytes);
  }
  ProfileStore store(Browser browser) { return defaultProfileStore(browser, homes_); }
  std::string at(const std::string& name) { return (fs::path(homes_.home) / name).string(); }
  ProfileHomes homes_;
};

struct IniCase {
  const char* name;
  std::string ini;
  std::string profile;  // the folder under ~/.mozilla/firefox chosen
};

TEST_F(FakeHome, FirefoxTakesTheInstallationsDefaultElseTheMarkedElseTheFirst) {
  const IniCase cases[] = {
      {"InstallDefault",
       "[Profile1]\nName=old\nIsRelative=1\nPath=aaa.old\nDefault=1\n\n"
       "[Profile0]\nName=default-release\nIsRelative=1\nPath=bbb.default-release\n\n"
       "[General]\nStartWithLastProfile=1\nVersion=2\n\n"
       "[Install4F96D1932A9F858E]\nDefault=bbb.default-release\nLocked=1\n",
       "bbb.default-release"},
      {"MarkedDefault",
       "[Profile0]\nName=a\nIsRelative=1\nPath=aaa.old\n\n"
       "[Profile1]\r\nName=b\r\nIsRelative=1\r\nPath=ccc.default\r\nDefault=1\r\n",
       "ccc.default"},
      {"OnlyOne", "[General]\nVersion=2\n[Profile0]\nName=x\nIsRelative=1\nPath=ddd.x\n", "ddd.x"},
  };
  for (const IniCase& c : cases) {
    put(".mozilla/firefox/profiles.ini", c.ini);
    put(".mozilla/firefox/" + c.profile + "/places.sqlite", "SQLite format 3");
    EXPECT_EQ(store(Browser::kFirefox).path, at(".mozilla/firefox/" + c.profile + "/places.sqlite"))
        << c.name;
  }
  // A profile kept elsewhere, by its full path.
  const std::string elsewhere = (fs::current_path() / "elsewhere").string();
  put(".mozilla/firefox/profiles.ini",
      "[Profile0]\nName=x\nIsRelative=0\nPath=" + elsewhere + "\nDefault=1\n");
  fs::create_directories(elsewhere);
  writeFile(elsewhere + "/places.sqlite", "");
  EXPECT_EQ(store(Browser::kFirefox).path, elsewhere + "/places.sqlite");
}

TEST_F(FakeHome, AMissingProfileIsAClearError) {
  EXPECT_EQ(store(Browser::kFirefox).error, "no Firefox profile for this user: " +
                                                at(".mozilla/firefox/profiles.ini") + " not found");
  put(".mozilla/firefox/profiles.ini", "[Profile0]\nName=x\nIsRelative=1\nPath=gone\n");
  EXPECT_EQ(store(Browser::kFirefox).error,
            "no Firefox bookmarks for this user: " + at(".mozilla/firefox/gone/places.sqlite") +
                " not found");
  EXPECT_EQ(store(Browser::kChromium).error,
            "no Chromium bookmarks for this user: " + at(".config/chromium/Default/Bookmarks") +
                " not found");
  EXPECT_TRUE(store(Browser::kChrome).path.empty());
}

TEST_F(FakeHome, ChromiumTakesTheProfileLastUsedElseDefault) {
  put(".config/chromium/Default/Bookmarks", "{}");
  EXPECT_EQ(store(Browser::kChromium).path, at(".config/chromium/Default/Bookmarks"));
  put(".config/google-chrome/Local State", R"({"profile": {"last_used": "Profile 2"}})");
  put(".config/google-chrome/Profile 2/Bookmarks", "{}");
  EXPECT_EQ(store(Browser::kChrome).path, at(".config/google-chrome/Profile 2/Bookmarks"));
  // A Local State that is not what it should be is no reason to fail.
  put(".config/chromium/Local State", R"({"profile": "odd"})");
  EXPECT_EQ(store(Browser::kChromium).path, at(".config/chromium/Default/Bookmarks"));
}

TEST(BrowserNames, OnlyTheThreeNames) {
  EXPECT_EQ(browserNamed("firefox"), Browser::kFirefox);
  EXPECT_EQ(browserNamed("chromium"), Browser::kChromium);
  EXPECT_EQ(browserNamed("chrome"), Browser::kChrome);
  EXPECT_FALSE(browserNamed("Firefox"));
  EXPECT_FALSE(browserNamed("./firefox"));
}

// --import firefox as the user runs it: $HOME says where the profile is.
TEST_F(FakeHome, ImportFirefoxReadsTheDefaultProfileOfHome) {
  const char* oldHome = std::getenv("HOME");
  const std::string saved = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", homes_.home.c_str(), 1);
  StoreImport missing = importBookmarkStore("firefox", {});
  put(".mozilla/firefox/profiles.ini", "[Profile0]\nName=x\nIsRelative=1\nPath=p.default\n");
  fs::create_directories(at(".mozilla/firefox/p.default"));
  writePlacesFile(at(".mozilla/firefox/p.default/places.sqlite"), sampleBookmarks());
  StoreImport found = importBookmarkStore("firefox", {{}, "Reading"});
  ::setenv("HOME", saved.c_str(), 1);

  EXPECT_EQ(missing.outcome, StoreImport::Outcome::kFailed);
  EXPECT_NE(missing.error.find("no Firefox profile for this user"), std::string::npos);
  ASSERT_EQ(found.outcome, StoreImport::Outcome::kImported) << found.error;
  EXPECT_TRUE(found.fromProfile);
  EXPECT_EQ(found.source, at(".mozilla/firefox/p.default/places.sqlite"));
  EXPECT_EQ(found.result.dataFile, "<a href=\"https://read.example/a\">Article</a><br>\n");
}
}  // namespace
