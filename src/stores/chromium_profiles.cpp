#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_error.h"
#include "stores/profile_readers.h"
#include "stores/store_files.h"

namespace {
enum class Held { kMissing, kJson, kOther };

// Whether the store at name is there and begins as JSON does; a store the
// browser encrypted begins otherwise.
Held heldIn(const std::string& name, std::string& why) {
  FileResult<int> opened = openRegularInput(name);
  if (!opened) {
    why = whyNot(opened.failure());
    return Held::kMissing;
  }
  std::string head;
  const bool read = readUpTo(*opened, head, 256);
  ::close(*opened);
  const std::size_t first = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (!read || first == std::string::npos || head[first] == '{') return Held::kJson;
  return Held::kOther;
}

// A profile's folder name from Local State: one name in the folder, never a
// path out of it.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool isProfileFolder(std::string_view name) {
  return name == "Default" || name.starts_with("Profile ");
}

// The folders under folder that look like profiles, sorted.
std::vector<std::string> profileFolders(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (isProfileFolder(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string text(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto value = object.find(key);
  return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
}
}  // namespace

BrowserProfile chromiumProfileAt(std::string folder) {
  BrowserProfile profile;
  profile.folder = std::move(folder);
  profile.store = profile.folder + "/Bookmarks";
  const std::string account = profile.folder + "/AccountBookmarks";
  std::string why;
  std::string accountWhy;
  const Held main = heldIn(profile.store, why);
  const Held signedIn = heldIn(account, accountWhy);
  if (main == Held::kJson) {
    profile.state = BrowserProfile::State::kReadable;
    if (signedIn == Held::kJson) profile.second = account;
  } else if (signedIn == Held::kJson) {
    profile.state = BrowserProfile::State::kReadable;
    profile.store = account;
  } else if (main == Held::kOther || signedIn == Held::kOther) {
    profile.state = BrowserProfile::State::kEncrypted;
    profile.why = main == Held::kOther ? profile.store : account;
  } else {
    profile.why = why;
  }
  return profile;
}

Installation readChromiumInstallation(const std::string& folder, bool storeInFolder) {
  Installation installation{folder, {}, {}};
  if (storeInFolder) {
    BrowserProfile only = chromiumProfileAt(folder);
    only.name = "Default";
    only.isDefault = true;
    installation.profiles.push_back(std::move(only));
    return installation;
  }
  std::string lastUsed;
  nlohmann::json names = nlohmann::json::object();
  FileResult<std::string> state = readSmallFile(folder + "/Local State", kLongestSideFile);
  if (state) {
    const auto json = nlohmann::json::parse(*state, nullptr, false);
    if (json.is_discarded()) {
      installation.problem = folder + "/Local State: not valid JSON: not read";
      return installation;
    }
    // A Local State of another shape is no reason to fail: its parts are left.
    const auto section = json.is_object() ? json.find("profile") : json.end();
    if (section != json.end() && section->is_object()) {
      lastUsed = text(*section, "last_used");
      const auto cache = section->find("info_cache");
      if (cache != section->end() && cache->is_object()) names = *cache;
    }
  }  // one that cannot be read (missing, endless) leaves the folders found
  std::vector<std::string> folders;
  for (const auto& [name, info] : names.items()) {
    if (plainName(name)) folders.push_back(name);
  }
  for (std::string& found : profileFolders(folder)) {
    if (std::find(folders.begin(), folders.end(), found) == folders.end()) {
      folders.push_back(std::move(found));
    }
  }
  if (!plainName(lastUsed)) lastUsed.clear();
  if (!lastUsed.empty() && std::find(folders.begin(), folders.end(), lastUsed) == folders.end()) {
    folders.push_back(lastUsed);
  }
  // A browser not run yet has no profile folder: its Default is where the
  // store will be.
  if (folders.empty()) folders.emplace_back("Default");
  for (const std::string& name : folders) {
    std::string at = folder + "/";
    at += name;
    BrowserProfile profile = chromiumProfileAt(std::move(at));
    profile.name = names.contains(name) ? text(names[name], "name") : std::string();
    if (profile.name.empty()) profile.name = name;
    installation.profiles.push_back(std::move(profile));
  }
  // The last used when it has a store, else Default, else the only one with
  // a store; with none readable, the one the browser would use.
  auto named = [&](const std::string& wanted) {
    return std::find(folders.begin(), folders.end(), wanted) - folders.begin();
  };
  const auto count = static_cast<std::ptrdiff_t>(folders.size());
  auto readable = [&](std::ptrdiff_t at) {
    return at < count && installation.profiles[static_cast<std::size_t>(at)].state ==
                             BrowserProfile::State::kReadable;
  };
  std::ptrdiff_t chosen = lastUsed.empty() ? count : named(lastUsed);
  if (!readable(chosen)) chosen = readable(named("Default")) ? named("Default") : count;
  if (chosen == count) {
    const auto withStore = std::count_if(
        installation.profiles.begin(), installation.profiles.end(),
        [](const BrowserProfile& p) { return p.state == BrowserProfile::State::kReadable; });
    for (std::ptrdiff_t i = 0; withStore == 1 && i < count; ++i) {
      if (readable(i)) chosen = i;
    }
  }
  if (chosen == count) chosen = !lastUsed.empty() ? named(lastUsed) : named("Default");
  if (chosen == count && count == 1) chosen = 0;
  if (chosen < count) installation.profiles[static_cast<std::size_t>(chosen)].isDefault = true;
  return installation;
}
