#include "driver/profile_words.h"

#include <vector>

#include "driver/option_table.h"

namespace {
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string listCommand(std::string_view keyword) {
  return "quorvel " + std::string(longName(OptionId::kImport)) + " " + std::string(keyword) + " " +
         std::string(longName(OptionId::kListProfiles));
}

std::string stateText(const BrowserProfile& profile) {
  switch (profile.state) {
    case BrowserProfile::State::kReadable:
      return profile.second.empty() ? profile.store : profile.store + " and " + profile.second;
    case BrowserProfile::State::kMissing:
      return "no store yet (" + profile.store + ")";
    case BrowserProfile::State::kEncrypted:
      return "encrypted, not readable (" + profile.why + ")";
    case BrowserProfile::State::kRefused:
      return profile.why;
  }
  return {};
}
}  // namespace

std::string storeFailureText(const StoreImport& store, std::string_view keyword) {
  const ProfileChoice& choice = store.profile;
  const std::string import(longName(OptionId::kImport));
  switch (choice.miss) {
    case ProfileChoice::Miss::kNone:
    case ProfileChoice::Miss::kNoStore:
    case ProfileChoice::Miss::kUnreadable:
      return store.error;
    case ProfileChoice::Miss::kNoInstallation:
      return choice.error + " (looked in " + joined(choice.places) + "): give " + import +
             " the path of a places.sqlite or Bookmarks file, or see " + listCommand(keyword);
    case ProfileChoice::Miss::kNoSuchProfile:
      return choice.error + ": " + listCommand(keyword) + " shows them";
    case ProfileChoice::Miss::kNoDefault:
      return choice.error + ": choose one with " + std::string(longName(OptionId::kProfile)) +
             " NAME (" + listCommand(keyword) + " shows them)";
    case ProfileChoice::Miss::kEncrypted:
      return "the browser keeps its bookmarks encrypted in " + choice.error +
             ", which cannot be read: export them to HTML in the browser's bookmark manager "
             "(Export bookmarks) and give that file to " +
             import;
  }
  return store.error;
}

std::string otherStoresText(const ProfileChoice& choice) {
  if (choice.others.empty()) return {};
  return "also found, not read (older): " + joined(choice.others);
}

int listProfiles(Browser browser, const ProfileHomes& homes, std::FILE* out) {
  const std::string title(browserTitle(browser));
  const std::vector<Installation> installations = installationsOf(browser, homes);
  if (installations.empty()) {
    std::fprintf(out, "No %s profile for this user (looked in %s)\n", title.c_str(),
                 joined(profilePlaces(browser, homes)).c_str());
  }
  for (const Installation& installation : installations) {
    std::fprintf(out, "%s in %s:\n", title.c_str(), installation.folder.c_str());
    if (!installation.problem.empty()) {
      std::fprintf(out, "  (cannot be read: %s)\n", installation.problem.c_str());
    }
    for (const BrowserProfile& profile : installation.profiles) {
      std::fprintf(out, "  %s%s: %s\n", profile.name.c_str(), profile.isDefault ? " (default)" : "",
                   stateText(profile).c_str());
    }
  }
  return 0;
}
