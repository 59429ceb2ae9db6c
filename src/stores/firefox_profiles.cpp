#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "core/file_error.h"
#include "stores/profile_readers.h"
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

// The Default= of each installation, profiles.ini's [Install...] sections
// first, then installs.ini's (a missing installs.ini is the usual case).
std::vector<std::string> installDefaults(const std::vector<Section>& profilesIni,
                                         const std::string& folder) {
  std::vector<std::string> defaults;
  for (const Section& section : profilesIni) {
    if (section.name.starts_with("Install") && !section.value("Default").empty()) {
      defaults.push_back(section.value("Default"));
    }
  }
  if (FileResult<std::string> installs =
          readSmallFile(folder + "/installs.ini", kLongestSideFile)) {
    for (const Section& section : iniSections(*installs)) {
      if (!section.value("Default").empty()) defaults.push_back(section.value("Default"));
    }
  }
  return defaults;
}
}  // namespace

std::string whyNot(const FileError& failure) {
  if (failure.error == ENOENT) return failure.name + " not found";
  return failureText(failure);
}

BrowserProfile firefoxProfileAt(std::string folder) {
  BrowserProfile profile;
  profile.store = folder + "/places.sqlite";
  profile.folder = std::move(folder);
  // profiles.ini may name any folder: one of another user's is never read.
  struct stat info {};
  if (::stat(profile.folder.c_str(), &info) == 0 && info.st_uid != ::getuid()) {
    profile.state = BrowserProfile::State::kRefused;
    profile.why = profile.folder + " is not this user's folder: not read";
    return profile;
  }
  FileResult<int> opened = openRegularInput(profile.store);
  if (opened) {
    ::close(*opened);
    profile.state = BrowserProfile::State::kReadable;
  } else {
    profile.why = whyNot(opened.failure());
  }
  return profile;
}

Installation readFirefoxInstallation(const std::string& folder) {
  Installation installation{folder, {}, {}};
  FileResult<std::string> ini = readSmallFile(folder + "/profiles.ini", kLongestSideFile);
  if (!ini) {
    installation.problem = whyNot(ini.failure());
    return installation;
  }
  const std::vector<Section> sections = iniSections(*ini);
  std::vector<std::string> paths;
  std::size_t marked = sections.size();
  for (const Section& section : sections) {
    const std::string path = section.value("Path");
    if (!section.name.starts_with("Profile") || path.empty()) continue;
    const bool relative = section.value("IsRelative") != "0";
    std::string at = relative ? folder + "/" : std::string();
    at += path;
    BrowserProfile profile = firefoxProfileAt(std::move(at));
    profile.name = section.value("Name").empty() ? path : section.value("Name");
    if (section.value("Default") == "1" && marked == sections.size()) {
      marked = installation.profiles.size();
    }
    paths.push_back(path);
    installation.profiles.push_back(std::move(profile));
  }
  if (installation.profiles.empty()) {
    installation.problem = "no profile in " + folder + "/profiles.ini";
    return installation;
  }
  // An installation's default counts only when it names a listed profile.
  std::size_t chosen = installation.profiles.size();
  for (const std::string& wanted : installDefaults(sections, folder)) {
    auto at = std::find(paths.begin(), paths.end(), wanted);
    if (at != paths.end()) {
      chosen = static_cast<std::size_t>(at - paths.begin());
      break;
    }
  }
  if (chosen == installation.profiles.size() && marked < installation.profiles.size()) {
    chosen = marked;
  }
  if (chosen == installation.profiles.size() && installation.profiles.size() == 1) chosen = 0;
  if (chosen < installation.profiles.size()) installation.profiles[chosen].isDefault = true;
  return installation;
}
