// What a file given to the import holds, told from its first bytes (and, for
// one file, its name), whatever it is called: a browser's own bookmark
// store, one of the browsers' files that are not their bookmarks, or HTML.
#pragma once

#include <cstddef>
#include <string_view>

enum class StoreKind {
  kSqlite,  // an SQLite database: a Firefox profile's places.sqlite
  kJson,    // a JSON object: a Chromium-family profile's Bookmarks file
  kHtml,    // anything else is read as HTML
  // Files of the browsers' own that hold no bookmarks the import reads: said
  // as what they are, with what to give instead.
  kFirefoxBackup,            // bookmarks-*.json, Firefox's own JSON backup
  kFirefoxCompressedBackup,  // bookmarks-*.jsonlz4, the same compressed
  kFirefoxProfileList,       // profiles.ini or installs.ini
  kChromiumProfileList,      // the Chromium family's Local State
};

// The bytes storeKindOf needs at most.
inline constexpr std::size_t kStoreKindBytes = 512;

// From the file's first bytes and its name (the last part of its path).
StoreKind storeKindOf(std::string_view firstBytes, std::string_view fileName = {});
