/*
 * Lays out made-up home folders with browser profiles in them and checks which bookmark store is
 * chosen, or which error comes back when there is none. A test puts files under the home kept in
 * homes_, runs the choice on it and compares the result with full paths built from the same home.
 * The stores are stubs of a few bytes until the last test, which writes a real database and runs
 * the whole import through $HOME. Files pile up within a test unless it clears the home, so later
 * steps often build on earlier ones.
 */
#include "stores/browser_profiles.h"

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
namespace fs = std::filesystem;
using Miss = ProfileChoice::Miss;

// A home folder of the test's own, with the browsers' folders made on demand.
class FakeHome : public InTempDir {
 protected:
  // The base class comes first because the paths below are built from the current folder.
  void SetUp() override {
    InTempDir::SetUp();
    // The second path is the config folder, placed inside the home, so a name beginning with
    // .config/ in put() or at() lands in it. Only the home itself is created here.
    homes_ = {fs::current_path() / "home", fs::current_path() / "home/.config"};
    fs::create_directories(homes_.home);
  }
  // Takes a name relative to the home and makes the folders above it first. Tests call it again on
  // the same name to replace what a file says.
  void put(const std::string& name, const std::string& bytes) {
    fs::path path = fs::path(homes_.home) / name;
    fs::create_directories(path.parent_path());
    writeFile(path, bytes);
  }
  // A Firefox-family folder with one profile p.default and its store.
  void firefoxAt(const std::string& folder, const std::string& profile = "p.default") {
    // With IsRelative=1 the Path is taken from the folder that holds profiles.ini.
    put(folder + "/profiles.ini",
        "[Profile0]\nName=default\nIsRelative=1\nPath=" + profile + "\nDefault=1\n");
    // Only the opening words of an SQLite file: enough for choosing a store, not for opening it.
    put(folder + "/" + profile + "/places.sqlite", "SQLite format 3");
  }
  // An empty profile asks for the browser's default one; otherwise it is a name, a folder or a
  // full path.
  ProfileChoice choose(Browser browser, std::string_view profile = "") {
    return chooseProfile(browser, homes_, profile);
  }
  // Names must be relative: joining an absolute one would drop the home from the path.
  std::string at(const std::string& name) { return (fs::path(homes_.home) / name).string(); }
  // Makes name's modification time seconds ago.
  void aged(const std::string& name, int seconds) {
    // Uses the file clock, the one last_write_time takes its times from.
    const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
    fs::last_write_time(at(name), when);
  }
  ProfileHomes homes_;
};

struct LayoutCase {
  const char* keyword;
  std::string store;  // under HOME
};

// Every packaging's folder of every browser, each alone in a home: its store is found.
TEST_F(FakeHome, EachBrowserIsFoundInEachOfItsFolders) {
  // Opera's store lies directly in the browser's folder, while the other Chromium browsers have it
  // in Default. The five Firefox rows match the five places that MissingProfilesAreClearErrors
  // counts.
  const LayoutCase cases[] = {
      {"firefox", ".config/mozilla/firefox/p.default/places.sqlite"},
      {"firefox", ".mozilla/firefox/p.default/places.sqlite"},
      {"firefox", "snap/firefox/common/.mozilla/firefox/p.default/places.sqlite"},
      {"firefox", ".var/app/org.mozilla.firefox/config/mozilla/firefox/p.default/places.sqlite"},
      {"firefox", ".var/app/org.mozilla.firefox/.mozilla/firefox/p.default/places.sqlite"},
      {"librewolf", ".librewolf/p.default/places.sqlite"},
      {"librewolf", ".var/app/io.gitlab.librewolf-community/.librewolf/p.default/places.sqlite"},
      {"waterfox", ".waterfox/p.default/places.sqlite"},
      {"chromium", ".config/chromium/Default/Bookmarks"},
      {"chromium", "snap/chromium/common/chromium/Default/Bookmarks"},
      {"chromium", ".var/app/org.chromium.Chromium/config/chromium/Default/Bookmarks"},
      {"chrome", ".config/google-chrome/Default/Bookmarks"},
      {"chrome", ".var/app/com.google.Chrome/config/google-chrome/Default/Bookmarks"},
      {"brave", ".config/BraveSoftware/Brave-Browser/Default/Bookmarks"},
      {"brave", "snap/brave/current/.config/BraveSoftware/Brave-Browser/Default/Bookmarks"},
      {"brave", ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser/Default/Bookmarks"},
      {"edge", ".config/microsoft-edge/Default/Bookmarks"},
      {"edge", ".var/app/com.microsoft.Edge/config/microsoft-edge/Default/Bookmarks"},
      {"vivaldi", ".config/vivaldi/Default/Bookmarks"},
      {"opera", ".config/opera/Bookmarks"},
  };
  for (const LayoutCase& c : cases) {
    // Clears the case before, whose store would otherwise be found as another installation of the
    // same browser. put() makes the home again.
    fs::remove_all(homes_.home);
    const fs::path store(c.store);
    if (store.filename() == "places.sqlite") {
      // Goes up from the store past the profile to the folder of profiles.ini:
      // .librewolf/p.default/places.sqlite gives .librewolf. The default profile of firefoxAt then
      // leads back to the same path.
      firefoxAt(store.parent_path().parent_path().string());
    } else {
      // There is no Local State here, so the choice has to find the store without a last used
      // profile.
      put(c.store, "{}");
    }
    const std::optional<Browser> browser = browserNamed(c.keyword);
    // Has to stop the test on failure, as the optional is read right after.
    ASSERT_TRUE(browser) << c.keyword;
    const ProfileChoice choice = choose(*browser);
    EXPECT_EQ(choice.store, at(c.store)) << c.store << ": " << choice.error;
    EXPECT_TRUE(choice.others.empty()) << c.store;
  }
}

TEST(BrowserNames, EveryKeywordWhateverItsCase) {
  EXPECT_EQ(browserNamed("firefox"), Browser::kFirefox);
  EXPECT_EQ(browserNamed("Firefox"), Browser::kFirefox);
  EXPECT_EQ(browserNamed("CHROME"), Browser::kChrome);
  EXPECT_EQ(browserNamed("LibreWolf"), Browser::kLibrewolf);
  // The whole text must be a keyword, so a file called firefox can still be given as ./firefox.
  EXPECT_FALSE(browserNamed("./firefox"));
  EXPECT_FALSE(browserNamed("firefox.html"));
  // Ties the list of keywords to the lookup: a keyword that is listed but not recognised fails
  // here.
  for (std::string_view keyword : browserKeywords()) EXPECT_TRUE(browserNamed(keyword)) << keyword;
}

struct IniCase {
  const char* name;
  std::string ini;
  std::string installs;  // installs.ini, or empty for none
  std::string profile;   // the folder chosen; empty: no default
};

TEST_F(FakeHome, FirefoxTakesTheInstallationsDefaultElseTheMarkedElseTheOnly) {
  // In the first two cases aaa.old is marked Default=1, yet the installation's own default wins,
  // whether it stands in profiles.ini or in installs.ini. In the third the installation names
  // zzz.gone, which no profile section lists, so the marked bbb.b is taken. MarkedDefault mixes
  // line endings: a carriage return left on the Path would give a folder that does not exist.
  const IniCase cases[] = {
      {"InstallDefault",
       "[Profile1]\nName=old\nIsRelative=1\nPath=aaa.old\nDefault=1\n\n"
       "[Profile0]\nName=default-release\nIsRelative=1\nPath=bbb.default-release\n\n"
       "[General]\nStartWithLastProfile=1\nVersion=2\n\n"
       "[Install4F96D1932A9F858E]\nDefault=bbb.default-release\nLocked=1\n",
       "", "bbb.default-release"},
      {"InstallsIni",
       "[Profile1]\nName=old\nIsRelative=1\nPath=aaa.old\nDefault=1\n\n"
       "[Profile0]\nName=new\nIsRelative=1\nPath=bbb.new\n",
       "[4F96D1932A9F858E]\nDefault=bbb.new\nLocked=1\n", "bbb.new"},
      {"InstallDefaultOfNoListedProfile",
       "[Profile0]\nName=a\nIsRelative=1\nPath=aaa.a\n\n"
       "[Profile1]\nName=b\nIsRelative=1\nPath=bbb.b\nDefault=1\n"
       "[InstallAB]\nDefault=zzz.gone\n",
       "", "bbb.b"},
      {"MarkedDefault",
       "[Profile0]\nName=a\nIsRelative=1\nPath=aaa.old\n\n"
       "[Profile1]\r\nName=b\r\nIsRelative=1\r\nPath=ccc.default\r\nDefault=1\r\n",
       "", "ccc.default"},
      {"OnlyOne", "[General]\nVersion=2\n[Profile0]\nName=x\nIsRelative=1\nPath=ddd.x\n", "",
       "ddd.x"},
      {"SeveralNoneDefault",
       "[Profile0]\nName=a\nIsRelative=1\nPath=aaa.a\n[Profile1]\nName=b\nIsRelative=1\nPath=bbb."
       "b\n",
       "", ""},
  };
  for (const IniCase& c : cases) {
    // Without this the installs.ini of the second case would still decide the later ones.
    fs::remove_all(homes_.home);
    put(".mozilla/firefox/profiles.ini", c.ini);
    if (!c.installs.empty()) put(".mozilla/firefox/installs.ini", c.installs);
    // Every folder that a case lists gets a store, whichever is expected, so a wrong choice shows
    // up as a wrong path and not as a missing file.
    for (const char* folder :
         {"aaa.old", "aaa.a", "bbb.b", "bbb.new", "bbb.default-release", "ccc.default", "ddd.x"}) {
      put(".mozilla/firefox/" + std::string(folder) + "/places.sqlite", "SQLite format 3");
    }
    const ProfileChoice choice = choose(Browser::kFirefox);
    if (c.profile.empty()) {
      EXPECT_EQ(choice.miss, Miss::kNoDefault) << c.name;
      EXPECT_EQ(choice.error, "several Firefox profiles in " + at(".mozilla/firefox") +
                                  " and none is the default");
    } else {
      EXPECT_EQ(choice.store, at(".mozilla/firefox/" + c.profile + "/places.sqlite")) << c.name;
    }
  }
  // A profile kept elsewhere, by its full path, in a folder of the user's.
  const std::string elsewhere = (fs::current_path() / "elsewhere").string();
  put(".mozilla/firefox/profiles.ini",
      "[Profile0]\nName=x\nIsRelative=0\nPath=" + elsewhere + "\nDefault=1\n");
  fs::create_directories(elsewhere);
  // An empty file is enough: the choice does not depend on its holding a database.
  writeFile(elsewhere + "/places.sqlite", "");
  EXPECT_EQ(choose(Browser::kFirefox).store, elsewhere + "/places.sqlite");
}

// A profiles.ini that points outside HOME, or back out of it, into a folder
// that is not the user's: never read.
TEST_F(FakeHome, AProfileFolderOfAnotherUserIsRefused) {
  std::string foreign = "/";  // root's, when the test is not run by root
  // Root owns /, so for root it would not be a foreign folder. A folder is made and given to
  // another user instead, with a store inside, so that the refusal cannot come from a missing
  // file.
  if (::geteuid() == 0) {
    foreign = (fs::current_path() / "theirs").string();
    fs::create_directories(foreign);
    writeFile(foreign + "/places.sqlite", "SQLite format 3");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  // Worked out from the text of the two paths alone, as the Firefox folder does not exist yet.
  // From /a/home/.mozilla/firefox to / it is four steps up.
  const std::string back = fs::path(foreign).lexically_relative(at(".mozilla/firefox")).string();
  // Both ways out are tried: a full path, and a relative one that climbs out of the home.
  for (const std::string& path : {"IsRelative=0\nPath=" + foreign, "IsRelative=1\nPath=" + back}) {
    put(".mozilla/firefox/profiles.ini", "[Profile0]\nName=x\n" + path + "\n");
    const ProfileChoice choice = choose(Browser::kFirefox);
    EXPECT_EQ(choice.miss, Miss::kUnreadable) << path;
    EXPECT_TRUE(choice.error.ends_with(" is not this user's folder: not read")) << choice.error;
    // The refused path must not be left in the result, where a caller could go on to read it.
    EXPECT_TRUE(choice.store.empty());
  }
}

TEST_F(FakeHome, MissingProfilesAreClearErrors) {
  // The home is still empty here, so no installation can be found and the result lists the places
  // that were looked at.
  const ProfileChoice none = choose(Browser::kFirefox);
  EXPECT_EQ(none.miss, Miss::kNoInstallation);
  EXPECT_EQ(none.error, "no Firefox profile for this user");
  EXPECT_EQ(none.places, profilePlaces(Browser::kFirefox, homes_));
  // Stops the test if the list is wrong, as front() on an empty vector is undefined.
  ASSERT_EQ(none.places.size(), 5U);
  EXPECT_EQ(none.places.front(), at(".config/mozilla/firefox"));

  // The profile is listed but its folder is missing. That is kNoStore rather than kNoInstallation,
  // and the message names the exact file expected.
  put(".mozilla/firefox/profiles.ini", "[Profile0]\nName=x\nIsRelative=1\nPath=gone\n");
  EXPECT_EQ(choose(Browser::kFirefox).error,
            "no Firefox bookmarks for this user: " + at(".mozilla/firefox/gone/places.sqlite") +
                " not found");
  EXPECT_EQ(choose(Browser::kFirefox).miss, Miss::kNoStore);
  // Both folders exist and neither has a profiles.ini; the message must name the one under
  // .librewolf.
  fs::create_directories(at(".mozilla/librewolf"));
  fs::create_directories(at(".librewolf"));
  EXPECT_EQ(choose(Browser::kLibrewolf).error,
            "no LibreWolf profile for this user: " + at(".librewolf/profiles.ini") + " not found");

  // A profile folder with no store yet, and a browser that was never run.
  fs::create_directories(at(".config/chromium/Default"));
  EXPECT_EQ(choose(Browser::kChromium).error,
            "no Chromium bookmarks for this user: " + at(".config/chromium/Default/Bookmarks") +
                " not found");
  // The browser's folder alone counts as an installation, so what is missing is the store.
  fs::create_directories(at(".config/google-chrome"));
  EXPECT_EQ(choose(Browser::kChrome).miss, Miss::kNoStore);
}

TEST_F(FakeHome, ChromiumTakesTheLastUsedWithAStoreElseDefaultElseTheOnlyOne) {
  put(".config/chromium/Default/Bookmarks", "{}");
  EXPECT_EQ(choose(Browser::kChromium).store, at(".config/chromium/Default/Bookmarks"));
  // Default has a store as well, so finding Profile 2 shows that the last used one comes first.
  put(".config/google-chrome/Local State", R"({"profile": {"last_used": "Profile 2"}})");
  put(".config/google-chrome/Profile 2/Bookmarks", "{}");
  put(".config/google-chrome/Default/Bookmarks", "{}");
  EXPECT_EQ(choose(Browser::kChrome).store, at(".config/google-chrome/Profile 2/Bookmarks"));
  // The last used has no store yet: Default.
  put(".config/google-chrome/Local State", R"({"profile": {"last_used": "Profile 3"}})");
  // The folder exists but has no Bookmarks file: being last used is not enough without a store.
  fs::create_directories(at(".config/google-chrome/Profile 3"));
  EXPECT_EQ(choose(Browser::kChrome).store, at(".config/google-chrome/Default/Bookmarks"));
  // No Local State and no Default: the only profile with a store.
  put(".config/BraveSoftware/Brave-Browser/Profile 1/Bookmarks", "{}");
  // Profile 2 holds no store, so it does not count and Profile 1 is still the only choice.
  fs::create_directories(at(".config/BraveSoftware/Brave-Browser/Profile 2"));
  EXPECT_EQ(choose(Browser::kBrave).store,
            at(".config/BraveSoftware/Brave-Browser/Profile 1/Bookmarks"));
  // A Local State of another shape is no reason to fail; one of no JSON is.
  put(".config/chromium/Local State", R"({"profile": "odd"})");
  EXPECT_EQ(choose(Browser::kChromium).store, at(".config/chromium/Default/Bookmarks"));
  // Cut off in the middle, so it cannot be parsed. The choice fails although Default has a store,
  // instead of passing over the damaged file in silence.
  put(".config/chromium/Local State", "{\"profile\": {");
  const ProfileChoice broken = choose(Browser::kChromium);
  EXPECT_EQ(broken.miss, Miss::kUnreadable);
  EXPECT_EQ(broken.error, "no Chromium profile for this user: " +
                              at(".config/chromium/Local State") + ": not valid JSON: not read");
  // A last used that would lead out of the folder is not followed.
  put(".config/vivaldi/Local State", R"({"profile": {"last_used": "../../elsewhere"}})");
  // From .config/vivaldi, ../../elsewhere leads to this very folder. The decoy store makes the
  // check count: if the path were followed, a store would be found and the miss would not be
  // kNoStore.
  put("elsewhere/Bookmarks", "{}");
  EXPECT_EQ(choose(Browser::kVivaldi).miss, Miss::kNoStore);
}

TEST_F(FakeHome, TheNewestOfSeveralInstallationsIsReadAndTheOthersNamed) {
  // Three installations, each with its own store. The times set below are far enough apart that
  // the order does not hang on how fast the files were written.
  firefoxAt(".mozilla/firefox");
  firefoxAt("snap/firefox/common/.mozilla/firefox");
  firefoxAt(".var/app/org.mozilla.firefox/.mozilla/firefox");
  // The snap's store was changed last; a folder of no profiles.ini is left.
  aged(".mozilla/firefox/p.default/places.sqlite", 3600);
  aged(".var/app/org.mozilla.firefox/.mozilla/firefox/p.default/places.sqlite", 60);
  // Counts as an installation because the folder exists, but has no store to offer, so it is
  // missing from others.
  fs::create_directories(at(".config/mozilla/firefox"));
  const ProfileChoice choice = choose(Browser::kFirefox);
  EXPECT_EQ(choice.store, at("snap/firefox/common/.mozilla/firefox/p.default/places.sqlite"));
  // The others come newest first: the store aged 60 seconds before the one aged 3600.
  EXPECT_EQ(choice.others,
            (std::vector<std::string>{
                at(".var/app/org.mozilla.firefox/.mozilla/firefox/p.default/places.sqlite"),
                at(".mozilla/firefox/p.default/places.sqlite")}));
  // The three with a store and the folder without a profiles.ini, out of five possible places.
  EXPECT_EQ(installationsOf(Browser::kFirefox, homes_).size(), 4U);
}

TEST_F(FakeHome, AProfileByItsNameItsFolderOrItsPath) {
  // Home is the default, so reaching w.work below can only come from the name, folder or path
  // given.
  put(".mozilla/firefox/profiles.ini",
      "[Profile0]\nName=Work\nIsRelative=1\nPath=w.work\n"
      "[Profile1]\nName=Home\nIsRelative=1\nPath=h.home\nDefault=1\n");
  put(".mozilla/firefox/w.work/places.sqlite", "");
  put(".mozilla/firefox/h.home/places.sqlite", "");
  // info_cache maps a profile's folder to its shown name: Travail stands for Profile 1. Default
  // has no name here and must still be found by its folder.
  put(".config/chromium/Local State",
      R"({"profile": {"info_cache": {"Profile 1": {"name": "Travail"}, "Default": {}}}})");
  put(".config/chromium/Profile 1/Bookmarks", "{}");
  put(".config/chromium/Default/Bookmarks", "{}");
  EXPECT_EQ(choose(Browser::kFirefox).store, at(".mozilla/firefox/h.home/places.sqlite"));
  EXPECT_EQ(choose(Browser::kFirefox, "Work").store, at(".mozilla/firefox/w.work/places.sqlite"));
  EXPECT_EQ(choose(Browser::kFirefox, "w.work").store, at(".mozilla/firefox/w.work/places.sqlite"));
  EXPECT_EQ(choose(Browser::kFirefox, at(".mozilla/firefox/w.work")).store,
            at(".mozilla/firefox/w.work/places.sqlite"));
  EXPECT_EQ(choose(Browser::kChromium, "Travail").store,
            at(".config/chromium/Profile 1/Bookmarks"));
  EXPECT_EQ(choose(Browser::kChromium, "Default").store, at(".config/chromium/Default/Bookmarks"));
  const ProfileChoice unknown = choose(Browser::kFirefox, "Play");
  EXPECT_EQ(unknown.miss, Miss::kNoSuchProfile);
  EXPECT_EQ(unknown.error, "no Firefox profile named Play");
  // A full path that leads nowhere is reported like an unknown name, not as a missing store.
  EXPECT_EQ(choose(Browser::kFirefox, at("nowhere")).miss, Miss::kNoSuchProfile);
}

TEST_F(FakeHome, BothChromiumStoresAndAnEncryptedOne) {
  put(".config/chromium/Default/Bookmarks", "{}");
  // The leading space is deliberate: a JSON file may start with white space and must still be
  // accepted as a store.
  put(".config/chromium/Default/AccountBookmarks", " {}");
  ProfileChoice both = choose(Browser::kChromium);
  EXPECT_EQ(both.store, at(".config/chromium/Default/Bookmarks"));
  EXPECT_EQ(both.second, at(".config/chromium/Default/AccountBookmarks"));
  // With the account's file alone, that one becomes the store and second stays empty.
  put(".config/google-chrome/Default/AccountBookmarks", "{}");
  EXPECT_EQ(choose(Browser::kChrome).store, at(".config/google-chrome/Default/AccountBookmarks"));
  EXPECT_TRUE(choose(Browser::kChrome).second.empty());
  // The length of 7 takes in the literal's closing null byte after its six characters. The content
  // starts like no JSON, and the expected outcome is kEncrypted.
  put(".config/microsoft-edge/Default/Bookmarks", std::string("v10\x01\x93\xfe", 7));
  const ProfileChoice sealed = choose(Browser::kEdge);
  EXPECT_EQ(sealed.miss, Miss::kEncrypted);
  // For this miss the error is just the file's path, not a sentence as in the other cases.
  EXPECT_EQ(sealed.error, at(".config/microsoft-edge/Default/Bookmarks"));
}

TEST_F(FakeHome, AFolderGivenInPlaceOfAStore) {
  put("p/places.sqlite", "SQLite format 3");
  put("c/Bookmarks", "{}");
  fs::create_directories(at("empty"));
  // No profiles.ini or Local State is needed here: the folder given is searched directly for
  // either browser family's file.
  EXPECT_EQ(storeInFolder(at("p")).store, at("p/places.sqlite"));
  EXPECT_EQ(storeInFolder(at("c")).store, at("c/Bookmarks"));
  EXPECT_EQ(storeInFolder(at("empty")).error,
            at("empty") + " is a folder with no places.sqlite and no Bookmarks file in it");
}

// --import firefox as the user runs it: $HOME says where the profile is.
TEST_F(FakeHome, ImportFirefoxReadsTheDefaultProfileOfHome) {
  // The old value is copied before HOME changes, as setenv may make the pointer from getenv
  // invalid. XDG_CONFIG_HOME is cleared too, so that the real config folder of whoever runs the
  // test plays no part.
  const char* oldHome = std::getenv("HOME");
  const std::string saved = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", homes_.home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  // Runs before any profile exists, so it must fail; the files for the next two imports are made
  // after it.
  StoreImport missing = importBookmarkStore("firefox", {});
  put(".mozilla/firefox/profiles.ini", "[Profile0]\nName=x\nIsRelative=1\nPath=p.default\n");
  fs::create_directories(at(".mozilla/firefox/p.default"));
  writePlacesFile(at(".mozilla/firefox/p.default/places.sqlite"), sampleBookmarks());
  StoreImport found = importBookmarkStore("Firefox", {{}, "Reading"});
  // The same store reached by its folder instead of the keyword, which must give the same lines.
  StoreImport folder = importBookmarkStore(at(".mozilla/firefox/p.default"), {{}, "Reading"});
  ::setenv("HOME", saved.c_str(), 1);

  // All checks wait until HOME is back: a failing ASSERT leaves the test at once and would
  // otherwise keep the changed HOME for the tests that follow.
  EXPECT_EQ(missing.outcome, StoreImport::Outcome::kFailed);
  EXPECT_EQ(missing.profile.miss, Miss::kNoInstallation);
  ASSERT_EQ(found.outcome, StoreImport::Outcome::kImported) << found.error;
  EXPECT_TRUE(found.fromProfile);
  // The source is the file that was found, not the word the user typed.
  EXPECT_EQ(found.source, at(".mozilla/firefox/p.default/places.sqlite"));
  EXPECT_EQ(found.result.dataFile, "<a href=\"https://read.example/a\">Article</a><br>\n");
  ASSERT_EQ(folder.outcome, StoreImport::Outcome::kImported) << folder.error;
  EXPECT_EQ(folder.result.dataFile, found.result.dataFile);
}
}  // namespace
