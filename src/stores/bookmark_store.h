// --import of a browser's own bookmark store (a Firefox places.sqlite, a
// Chromium-family Bookmarks file, or the default profile's, by browser name),
// and --folder for every source. Plain HTML without --folder is left to
// importLinks. A store is read as a stream: with --folder, a first reading
// of its folders alone picks the folder, and a second one sends its links.
#pragma once

#include <string>

#include "import/import_links.h"
#include "import/link_line.h"
#include "stores/browser_profiles.h"

struct StoreOptions {
  LinkLineOptions lines;
  std::string folder;  // --folder NAME; empty: every bookmark
  // Takes each line as it is made; without one the lines are kept in the
  // result's dataFile.
  LineWriter write{};
  // With a browser's name: the profile of that name or folder; empty: its
  // default profile.
  std::string profile{};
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
  // From a browser's name or a profile's folder: the store chosen, the other
  // installations' stores, or why none was (miss), for the driver to word.
  ProfileChoice profile{};
};

// Said for a --folder whose name is blank.
inline constexpr const char* kFolderNameMissing = "--folder takes a folder's name";

// name is a file, a profile's folder or a browser's name (browserKeywords).
StoreImport importBookmarkStore(const std::string& name, const StoreOptions& options);
