// Where the bookmark store of a browser's default profile is for the user
// who runs the program: --import firefox, chromium or chrome.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class Browser { kFirefox, kChromium, kChrome };

// The browser a --import name stands for, or nullopt for a file name.
std::optional<Browser> browserNamed(std::string_view name);

// The folders browsers keep their profiles under.
struct ProfileHomes {
  std::string home;    // $HOME: Firefox keeps ~/.mozilla/firefox
  std::string config;  // $XDG_CONFIG_HOME, else ~/.config: the Chromium family
};
// From the environment, the password database when HOME is not set.
ProfileHomes userProfileHomes();

struct ProfileStore {
  std::string path;   // the store's file, when found
  std::string error;  // why there is none, else empty
};

// Firefox: the profile profiles.ini names as the installation's default, else
// the one marked Default=1, else its only or first one; its places.sqlite.
// The Chromium family: the profile Local State last used, else "Default";
// its Bookmarks file.
ProfileStore defaultProfileStore(Browser browser, const ProfileHomes& homes);
