#include "stores/store_kind.h"

namespace {
// The header every SQLite database begins with, its NUL included.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
// The header of Firefox's compressed backups.
constexpr std::string_view kMozLz4Header{"mozLz40\0", 8};
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// Firefox's JSON backup begins with its root folder, named thus.
constexpr std::string_view kFirefoxBackupRoots[] = {"\"root________\"", "\"placesRoot\"",
                                                    "text/x-moz-place-container"};
// The sections that begin profiles.ini and installs.ini.
constexpr std::string_view kProfileListSections[] = {"[General]", "[Profile", "[Install",
                                                     "[BackgroundTasksProfiles]"};
constexpr std::string_view kLocalState = "Local State";

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

StoreKind storeKindOf(std::string_view firstBytes, std::string_view fileName) {
  if (firstBytes.starts_with(kSqliteHeader)) return StoreKind::kSqlite;
  if (firstBytes.starts_with(kMozLz4Header)) return StoreKind::kFirefoxCompressedBackup;
  if (firstBytes.starts_with(kUtf8Mark)) firstBytes.remove_prefix(kUtf8Mark.size());
  while (!firstBytes.empty() && isBlank(firstBytes.front())) firstBytes.remove_prefix(1);
  for (std::string_view section : kProfileListSections) {
    if (firstBytes.starts_with(section)) return StoreKind::kFirefoxProfileList;
  }
  // An HTML file begins with '<' or text; only JSON begins with '{'.
  if (!firstBytes.starts_with('{')) return StoreKind::kHtml;
  if (fileName == kLocalState) return StoreKind::kChromiumProfileList;
  for (std::string_view root : kFirefoxBackupRoots) {
    if (firstBytes.find(root) != std::string_view::npos) return StoreKind::kFirefoxBackup;
  }
  return StoreKind::kJson;
}
