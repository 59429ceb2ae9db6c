// --import of a browser's own bookmark store (a Firefox places.sqlite, a
// Chromium-family Bookmarks file, or the default profile's, by browser name),
// and --folder for every source. Plain HTML without --folder is left to
// importLinks.
#pragma once

#include <string>

#include "import/import_links.h"
#include "import/link_line.h"

struct StoreOptions {
  LinkLineOptions lines;
  std::string folder;  // --folder NAME; empty: every bookmark
};

struct StoreImport {
  enum class Outcome {
    kNotAStore,  // HTML without --folder: import it as any HTML file
    kImported,
    kFailed,
  };
  Outcome outcome = Outcome::kNotAStore;
  ImportResult result;       // kImported
  std::string source;        // the file read: a profile's store for a browser's name
  bool fromProfile = false;  // source was found from a browser's name
  std::string error;         // kFailed: the message, without "quorvel: "
};

// name is a file or firefox, chromium, chrome.
StoreImport importBookmarkStore(const std::string& name, const StoreOptions& options);
