// Where a browser keeps its profiles for the user who runs the program, in
// every packaging it comes in (native, snap, Flatpak), and which profile's
// bookmark store an import of the browser's name reads.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Browser {
  kFirefox,
  kLibrewolf,
  kWaterfox,
  kChromium,
  kChrome,
  kBrave,
  kEdge,
  kVivaldi,
  kOpera,
};

// The browser a name stands for, whatever its case; nullopt for a file name.
std::optional<Browser> browserNamed(std::string_view name);
// The names browserNamed takes, in lower case, Firefox's family first.
std::span<const std::string_view> browserKeywords();
// The browser as it calls itself: "Firefox", "LibreWolf".
std::string_view browserTitle(Browser browser);

// The folders browsers keep their profiles under.
struct ProfileHomes {
  std::string home;    // $HOME
  std::string config;  // $XDG_CONFIG_HOME, else ~/.config
};
// From the environment, the password database when HOME is not set.
ProfileHomes userProfileHomes();

// One profile of an installation.
struct BrowserProfile {
  enum class State {
    kReadable,   // its store can be read
    kMissing,    // no store yet
    kEncrypted,  // only a store that is not readable JSON
    kRefused,    // a folder that is not this user's
  };
  std::string name;    // as the browser shows it
  std::string folder;  // the profile's folder
  std::string store;   // the store it reads (places.sqlite, Bookmarks)
  std::string second;  // a second store read with it (AccountBookmarks), or empty
  State state = State::kMissing;
  std::string why;  // kMissing, kEncrypted, kRefused: what is wrong, in words
  bool isDefault = false;
};

// One folder a browser keeps its profiles in.
struct Installation {
  std::string folder;
  std::vector<BrowserProfile> profiles;
  std::string problem;  // why its profile list could not be read, else empty
};

// Every folder the browser may keep its profiles in, in the order looked at.
std::vector<std::string> profilePlaces(Browser browser, const ProfileHomes& homes);
// The folders of profilePlaces that exist, their profiles read.
std::vector<Installation> installationsOf(Browser browser, const ProfileHomes& homes);

// The store an import of a browser's name reads, or why there is none.
struct ProfileChoice {
  enum class Miss {
    kNone,            // found: store
    kNoInstallation,  // none of places exists
    kNoSuchProfile,   // no profile has the name asked for
    kNoDefault,       // several profiles and none is the default
    kNoStore,         // the profile has no store yet
    kEncrypted,       // the browser keeps it encrypted
    kUnreadable,      // a profile list or folder that cannot be read, or refused
  };
  Miss miss = Miss::kNone;
  std::string store;
  std::string second;               // a second store to read with it, or empty
  std::string error;                // not kNone: what went wrong, in words
  std::vector<std::string> places;  // kNoInstallation: the folders looked at
  std::vector<std::string> others;  // the stores of other installations, not read
};

// The default profile's store, or with profile the one of that name (as the
// browser shows it, or its folder's name) or in that folder (a path). With
// several installations, the one whose store was changed last.
ProfileChoice chooseProfile(Browser browser, const ProfileHomes& homes, std::string_view profile);
// The store kept in folder: a profile's folder given in place of a store.
ProfileChoice storeInFolder(const std::string& folder);
