// What a file given to --import holds, told from its first bytes, whatever
// its name: a browser's own bookmark store or an HTML file.
#pragma once

#include <cstddef>
#include <string_view>

enum class StoreKind {
  kSqlite,  // an SQLite database: a Firefox profile's places.sqlite
  kJson,    // a JSON object: a Chromium-family profile's Bookmarks file
  kHtml,    // anything else is read as HTML
};

// The bytes storeKindOf needs at most.
inline constexpr std::size_t kStoreKindBytes = 64;

StoreKind storeKindOf(std::string_view firstBytes);
