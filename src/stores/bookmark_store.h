// --import of a browser's own bookmark store (a Firefox places.sqlite, a
// Chromium-family Bookmarks file, or the default profile's, by browser name),
// and --folder for every source. Plain HTML without --folder is left to
// importLinks. A store is read as a stream: with --folder, a first reading
// of its folders alone picks the folder, and a second one sends its links.
#pragma once

#include <string>

#include "import/import_links.h"
#include "import/link_line.h"

struct StoreOptions {
  LinkLineOptions lines;
  std::string folder;  // --folder NAME; empty: every bookmark
  // Takes each line as it is made; without one the lines are kept in the
  // result's dataFile.
  LineWriter write{};
};

struct StoreImport {
  enum class Outcome {
    kNotAStore,  // HTML without --folder: import it as any HTML file
    kImported,   // result.end says how the reading ended, as importLinks's does
    kFailed,
  };
  Outcome outcome = Outcome::kNotAStore;
  ImportResult result;       // kImported
  std::string source;        // the file read: a profile's store for a browser's name
  bool fromProfile = false;  // source was found from a browser's name
  std::string error;         // kFailed: the message, without "quorvel: "
};

// Said for a --folder whose name is blank.
inline constexpr const char* kFolderNameMissing = "--folder takes a folder's name";

// name is a file or firefox, chromium, chrome.
StoreImport importBookmarkStore(const std::string& name, const StoreOptions& options);
