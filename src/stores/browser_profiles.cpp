/*
 * Turns a browser, or the path of a folder, into the bookmark store an import should open, or into
 * the reason there is none. A fixed table gives each browser its keyword, title, family and
 * candidate folders, and the family decides whether the Firefox or the Chromium reader parses what
 * is found there. chooseProfile joins the steps: it reads the candidate folders that exist, picks
 * one profile in each and keeps the store changed last. A failure travels back as a ProfileChoice
 * with its miss and message, and nothing is remembered between calls.
 */
#include "stores/browser_profiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "core/letters.h"
#include "stores/profile_readers.h"

namespace {
// The two Chromium values differ only in the flag installationsOf hands to
// readChromiumInstallation; for a profile given by path, chooseProfile treats them alike.
enum class Family { kFirefox, kChromium, kChromiumOneFolder };

// Where a folder is kept: under $HOME, or under the XDG configuration folder.
enum class Under { kHome, kConfig };
struct Place {
  Under under;
  std::string_view path;
};

struct BrowserRow {
  Browser browser;
  std::string_view keyword;
  std::string_view title;
  Family family;
  // A row with fewer than five places leaves the rest with an empty path, and profilePlaces stops
  // at the first of those, so a gap in the middle would hide the places after it.
  std::array<Place, 5> places;  // the first ones with a path, in the order looked at
};

// The native folder first, then snap's and Flatpak's.
constexpr std::array<BrowserRow, 9> kBrowsers = {{
    {Browser::kFirefox,
     "firefox",
     "Firefox",
     Family::kFirefox,
     {{{Under::kConfig, "mozilla/firefox"},
       {Under::kHome, ".mozilla/firefox"},
       {Under::kHome, "snap/firefox/common/.mozilla/firefox"},
       {Under::kHome, ".var/app/org.mozilla.firefox/config/mozilla/firefox"},
       {Under::kHome, ".var/app/org.mozilla.firefox/.mozilla/firefox"}}}},
    {Browser::kLibrewolf,
     "librewolf",
     "LibreWolf",
     Family::kFirefox,
     {{{Under::kHome, ".librewolf"},
       {Under::kHome, ".var/app/io.gitlab.librewolf-community/.librewolf"}}}},
    {Browser::kWaterfox, "waterfox", "Waterfox", Family::kFirefox, {{{Under::kHome, ".waterfox"}}}},
    {Browser::kChromium,
     "chromium",
     "Chromium",
     Family::kChromium,
     {{{Under::kConfig, "chromium"},
       {Under::kHome, "snap/chromium/common/chromium"},
       {Under::kHome, ".var/app/org.chromium.Chromium/config/chromium"}}}},
    {Browser::kChrome,
     "chrome",
     "Chrome",
     Family::kChromium,
     {{{Under::kConfig, "google-chrome"},
       {Under::kHome, ".var/app/com.google.Chrome/config/google-chrome"}}}},
    {Browser::kBrave,
     "brave",
     "Brave",
     Family::kChromium,
     {{{Under::kConfig, "BraveSoftware/Brave-Browser"},
       {Under::kHome, "snap/brave/current/.config/BraveSoftware/Brave-Browser"},
       {Under::kHome, ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"}}}},
    {Browser::kEdge,
     "edge",
     "Edge",
     Family::kChromium,
     {{{Under::kConfig, "microsoft-edge"},
       {Under::kHome, ".var/app/com.microsoft.Edge/config/microsoft-edge"}}}},
    {Browser::kVivaldi, "vivaldi", "Vivaldi", Family::kChromium, {{{Under::kConfig, "vivaldi"}}}},
    {Browser::kOpera, "opera", "Opera", Family::kChromiumOneFolder, {{{Under::kConfig, "opera"}}}},
}};

// Built from the table at compile time, so the list of keywords cannot drift from the rows that
// browserNamed searches.
constexpr std::array<std::string_view, kBrowsers.size()> keywords() {
  std::array<std::string_view, kBrowsers.size()> names{};
  for (std::size_t i = 0; i < kBrowsers.size(); ++i) names[i] = kBrowsers[i].keyword;
  return names;
}
// Static storage, as browserKeywords returns a view of it that outlives the call.
constexpr std::array<std::string_view, kBrowsers.size()> kKeywords = keywords();

// The search result is dereferenced unchecked, so a new Browser value needs its row in kBrowsers
// before it is passed here.
const BrowserRow& rowOf(Browser browser) {
  return *std::find_if(kBrowsers.begin(), kBrowsers.end(),
                       [browser](const BrowserRow& row) { return row.browser == browser; });
}

// The sizes are compared first because this form of std::equal takes no end for b and would read
// past a shorter one.
bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// counts as no folder.
bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// When the store was last changed, for the newest of several installations.
struct timespec changedAt(const std::string& path) {
  struct stat info {};
  // A store that cannot be examined gets time zero, so it sorts behind those with a real date
  // instead of failing the choice.
  if (::stat(path.c_str(), &info) != 0) return {};
  return info.st_mtim;
}

// Strictly newer: 100 s 5 ns comes before 100 s 3 ns, while equal times give false both ways, as
// the sort in chooseProfile requires of its comparison.
bool newer(const std::string& a, const std::string& b) {
  const timespec x = changedAt(a);
  const timespec y = changedAt(b);
  return x.tv_sec != y.tv_sec ? x.tv_sec > y.tv_sec : x.tv_nsec > y.tv_nsec;
}

std::string lastName(const std::string& folder) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned;
  // "/a/x.default" gives "x.default", and a path ending in a slash gives an empty name.
  return folder.substr(folder.rfind('/') + 1);
}

ProfileChoice missed(ProfileChoice::Miss miss, std::string error) {
  ProfileChoice choice;
  choice.miss = miss;
  choice.error = std::move(error);
  return choice;
}

// The choice a profile gives: its store, or why it has none.
ProfileChoice choiceOf(const BrowserProfile& profile, std::string_view title) {
  using State = BrowserProfile::State;
  switch (profile.state) {
    case State::kReadable: {
      ProfileChoice choice;
      choice.store = profile.store;
      choice.second = profile.second;
      return choice;
    }
    case State::kMissing:
      // Here why is only the tail of the message, while for the two states below it is the whole
      // of it.
      return missed(ProfileChoice::Miss::kNoStore,
                    "no " + std::string(title) + " bookmarks for this user: " + profile.why);
    case State::kEncrypted:
      return missed(ProfileChoice::Miss::kEncrypted, profile.why);
    case State::kRefused:
      return missed(ProfileChoice::Miss::kUnreadable, profile.why);
  }
  return {};
}

// The profile of installation that profile names, or its default.
const BrowserProfile* pick(const Installation& installation, std::string_view profile) {
  // The result points into installation.profiles, so it is valid only while that installation
  // lives and its list is unchanged. Names must match exactly, case included, unlike a browser's
  // keyword.
  const auto& all = installation.profiles;
  auto at = std::find_if(all.begin(), all.end(), [&](const BrowserProfile& p) {
    return profile.empty() ? p.isDefault : p.name == profile;
  });
  // Folder names are tried only after every shown name has failed, so a profile shown as "work"
  // wins over another whose folder is called "work".
  if (at == all.end() && !profile.empty()) {
    at = std::find_if(all.begin(), all.end(),
                      [&](const BrowserProfile& p) { return lastName(p.folder) == profile; });
  }
  return at != all.end() ? &*at : nullptr;
}
}  // namespace

std::optional<Browser> browserNamed(std::string_view name) {
  const auto* row = std::find_if(kBrowsers.begin(), kBrowsers.end(),
                                 [name](const BrowserRow& r) { return sameWord(r.keyword, name); });
  if (row == kBrowsers.end()) return std::nullopt;
  return row->browser;
}

std::span<const std::string_view> browserKeywords() {
  return kKeywords;
}

std::string_view browserTitle(Browser browser) {
  return rowOf(browser).title;
}

ProfileHomes userProfileHomes() {
  ProfileHomes homes;
  // An empty HOME counts as unset. The password entry belongs to the C library and a later lookup
  // may overwrite it, so its path is copied into homes at once.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    homes.home = home;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) {
    homes.home = user->pw_dir;
  }
  // The XDG rule: a relative XDG_CONFIG_HOME is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Needs homes.home settled first: with a home of "/home/u" and no absolute XDG_CONFIG_HOME, this
  // gives "/home/u/.config".
  homes.config = config != nullptr && config[0] == '/' ? config : homes.home + "/.config";
  return homes;
}

std::vector<std::string> profilePlaces(Browser browser, const ProfileHomes& homes) {
  std::vector<std::string> places;
  for (const Place& place : rowOf(browser).places) {
    if (place.path.empty()) break;
    places.push_back((place.under == Under::kHome ? homes.home : homes.config) + "/" +
                     std::string(place.path));
  }
  return places;
}

std::vector<Installation> installationsOf(Browser browser, const ProfileHomes& homes) {
  const Family family = rowOf(browser).family;
  std::vector<Installation> installations;
  for (const std::string& folder : profilePlaces(browser, homes)) {
    // A missing folder is the normal case for a packaging that is not installed, so it is passed
    // over in silence; the order of profilePlaces is kept.
    if (!isFolder(folder)) continue;
    installations.push_back(
        family == Family::kFirefox
            ? readFirefoxInstallation(folder)
            : readChromiumInstallation(folder, family == Family::kChromiumOneFolder));
  }
  return installations;
}

ProfileChoice chooseProfile(Browser browser, const ProfileHomes& homes, std::string_view profile) {
  const BrowserRow& row = rowOf(browser);
  const std::string title(row.title);
  // A slash makes it a path, so a folder in the working directory has to be given as "./name"; a
  // bare word is looked up among the profiles. The browser still decides which reader opens the
  // folder.
  if (profile.find('/') != std::string_view::npos) {
    if (!isFolder(std::string(profile))) {
      return missed(ProfileChoice::Miss::kNoSuchProfile,
                    "no " + title + " profile folder " + std::string(profile));
    }
    return choiceOf(row.family == Family::kFirefox ? firefoxProfileAt(std::string(profile))
                                                   : chromiumProfileAt(std::string(profile)),
                    title);
  }
  const std::vector<Installation> installations = installationsOf(browser, homes);
  if (installations.empty()) {
    ProfileChoice none =
        missed(ProfileChoice::Miss::kNoInstallation, "no " + title + " profile for this user");
    // This is the one miss that carries the folders looked at, so that they can be shown to the
    // user.
    none.places = profilePlaces(browser, homes);
    return none;
  }
  std::vector<ProfileChoice> found;
  ProfileChoice failure;
  for (const Installation& installation : installations) {
    // An installation with a problem has no profile list to rely on, so pick is not asked and the
    // problem itself becomes the miss.
    const BrowserProfile* chosen =
        installation.problem.empty() ? pick(installation, profile) : nullptr;
    // The cases are tested in order: an unreadable list, a profile picked, no default when no name
    // was given, and last a name that no profile has.
    ProfileChoice choice =
        !installation.problem.empty()
            ? missed(ProfileChoice::Miss::kUnreadable,
                     "no " + title + " profile for this user: " + installation.problem)
        : chosen != nullptr ? choiceOf(*chosen, title)
        : profile.empty()   ? missed(ProfileChoice::Miss::kNoDefault,
                                     "several " + title + " profiles in " + installation.folder +
                                         " and none is the default")
                            : missed(ProfileChoice::Miss::kNoSuchProfile,
                                     "no " + title + " profile named " + std::string(profile));
    // For example, when the native folder has no profile "work" and snap's has one that is
    // encrypted, the kEncrypted miss replaces the kNoSuchProfile one; a failure of another kind,
    // once held, stays.
    if (choice.miss == ProfileChoice::Miss::kNone) {
      found.push_back(std::move(choice));
    } else if (failure.miss == ProfileChoice::Miss::kNone ||
               (failure.miss == ProfileChoice::Miss::kNoSuchProfile &&
                choice.miss != ProfileChoice::Miss::kNoSuchProfile)) {
      // The first installation's failure, unless it only lacks the profile
      // asked for and a later one has it.
      failure = std::move(choice);
    }
  }
  // One readable store is enough: failures of the other installations are then dropped.
  if (found.empty()) return failure;
  // Stable, so stores with equal times stay in the order of the places and the native folder wins
  // a tie.
  std::stable_sort(found.begin(), found.end(), [](const ProfileChoice& a, const ProfileChoice& b) {
    return newer(a.store, b.store);
  });
  ProfileChoice newest = std::move(found.front());
  // Starts at 1 because the first entry has been moved from; the others are listed newest first.
  for (std::size_t i = 1; i < found.size(); ++i) newest.others.push_back(found[i].store);
  return newest;
}

// Only kMissing passes the folder on to the Chromium reader: a Firefox profile that is there but
// refused is the final answer, with its own reason. No browser was named, so the titles stand for
// the families.
ProfileChoice storeInFolder(const std::string& folder) {
  BrowserProfile firefox = firefoxProfileAt(folder);
  if (firefox.state != BrowserProfile::State::kMissing) return choiceOf(firefox, "Firefox");
  BrowserProfile chromium = chromiumProfileAt(folder);
  if (chromium.state != BrowserProfile::State::kMissing) return choiceOf(chromium, "Chromium");
  return missed(ProfileChoice::Miss::kNoStore,
                folder + " is a folder with no places.sqlite and no Bookmarks file in it");
}
