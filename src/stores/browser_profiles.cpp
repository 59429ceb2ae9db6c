#include "stores/browser_profiles.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/file_error.h"
#include "stores/store_files.h"

namespace {
struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
  std::string value(std::string_view key) const {
    for (const auto& [k, v] : keys) {
      if (k == key) return v;
    }
    return {};
  }
};

// Far past any real profiles.ini or Local State; a link to an endless file
// is refused at it.
constexpr std::size_t kLongestSideFile = std::size_t{4} * 1024 * 1024;

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

std::vector<Section> iniSections(std::string_view text) {
  std::vector<Section> sections;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections.push_back({line.substr(1, line.size() - 2), {}});
    } else if (const std::size_t equals = line.find('=');
               equals != std::string::npos && !sections.empty() && line.front() != ';' &&
               line.front() != '#') {
      sections.back().keys.emplace_back(trimmed(line.substr(0, equals)),
                                        trimmed(line.substr(equals + 1)));
    }
  }
  return sections;
}

// The reason a file cannot be had: missing, or the system's word for why not
// (a folder the user may not enter, a link of another user's).
std::string whyNot(const FileError& failure) {
  if (failure.error == ENOENT) return failure.name + " not found";
  return failureText(failure);
}

ProfileStore found(const std::string& path, const std::string& what) {
  FileResult<int> opened = openRegularInput(path);
  if (opened) {
    ::close(*opened);
    return {path, {}};
  }
  return {{}, "no " + what + " bookmarks for this user: " + whyNot(opened.failure())};
}

ProfileStore firefoxStore(const ProfileHomes& homes) {
  const std::string folder = homes.home + "/.mozilla/firefox";
  const std::string iniName = folder + "/profiles.ini";
  FileResult<std::string> ini = readSmallFile(iniName, kLongestSideFile);
  if (!ini) return {{}, "no Firefox profile for this user: " + whyNot(ini.failure())};
  const std::vector<Section> sections = iniSections(*ini);
  std::vector<const Section*> profiles;
  std::string installDefault;
  for (const Section& section : sections) {
    if (section.name.starts_with("Profile")) profiles.push_back(&section);
    if (section.name.starts_with("Install") && installDefault.empty()) {
      installDefault = section.value("Default");
    }
  }
  auto marked = std::find_if(profiles.begin(), profiles.end(), [&](const Section* profile) {
    return !installDefault.empty() ? profile->value("Path") == installDefault
                                   : profile->value("Default") == "1";
  });
  const Section* chosen = marked != profiles.end() ? *marked
                          : profiles.empty()       ? nullptr
                                                   : profiles.front();
  std::string path = chosen != nullptr ? chosen->value("Path") : installDefault;
  if (path.empty()) return {{}, "no Firefox profile for this user in " + iniName};
  const bool relative = chosen != nullptr ? chosen->value("IsRelative") != "0" : path[0] != '/';
  return found((relative ? folder + "/" : std::string()) + path + "/places.sqlite", "Firefox");
}

ProfileStore chromiumStore(const std::string& folder, const std::string& what) {
  std::string profile = "Default";
  // An unreadable Local State leaves the default profile.
  if (FileResult<std::string> state = readSmallFile(folder + "/Local State", kLongestSideFile)) {
    const auto json = nlohmann::json::parse(*state, nullptr, false);
    const auto section = json.is_object() ? json.find("profile") : json.end();
    if (section != json.end() && section->is_object()) {
      const auto last = section->find("last_used");
      if (last != section->end() && last->is_string() && !last->get<std::string>().empty()) {
        profile = last->get<std::string>();
      }
    }
  }
  return found(folder + "/" + profile + "/Bookmarks", what);
}
}  // namespace

std::optional<Browser> browserNamed(std::string_view name) {
  if (name == "firefox") return Browser::kFirefox;
  if (name == "chromium") return Browser::kChromium;
  if (name == "chrome") return Browser::kChrome;
  return std::nullopt;
}

ProfileHomes userProfileHomes() {
  ProfileHomes homes;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    homes.home = home;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) {
    homes.home = user->pw_dir;
  }
  // The XDG rule: a relative XDG_CONFIG_HOME is to be ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  homes.config = config != nullptr && config[0] == '/' ? config : homes.home + "/.config";
  return homes;
}

ProfileStore defaultProfileStore(Browser browser, const ProfileHomes& homes) {
  switch (browser) {
    case Browser::kFirefox:
      return firefoxStore(homes);
    case Browser::kChromium:
      return chromiumStore(homes.config + "/chromium", "Chromium");
    case Browser::kChrome:
      return chromiumStore(homes.config + "/google-chrome", "Chrome");
  }
  return {};
}
