// The import of a browser's own bookmark store (a Firefox places.sqlite, a
// Chromium-family Bookmarks file, or the default profile's, by browser name),
// and a folder asked for, from every source. Plain HTML without a folder is
// left to importLinks. A store is read as a stream: with a folder, a first reading
// of its folders alone picks the folder, and a second one sends its links.
#pragma once

#include <unistd.h>

#include <string>
#include <utility>

#include "import/import_links.h"
#include "import/link_line.h"
#include "stores/store_kind.h"

// A file open for reading, closed with its owner.
class InputFile {
 public:
  InputFile() = default;
  explicit InputFile(int fd) : fd_(fd) {}
  InputFile(InputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  InputFile& operator=(InputFile&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The name that reads standard input, as a stream.
inline constexpr std::string_view kStandardInputName = "-";
#include "stores/browser_profiles.h"

struct StoreOptions {
  LinkLineOptions lines;
  std::string folder;  // the folder asked for; empty: every bookmark
  // Takes each line as it is made; without one the lines are kept in the
  // result's dataFile.
  LineWriter write{};
  // With a browser's name: the profile of that name or folder; empty: its
  // default profile.
  std::string profile{};
};

struct StoreImport {
  enum class Outcome {
    kNotAStore,  // HTML without a folder asked for: import it from input as any HTML
    kImported,   // result.end says how the reading ended, as importLinks's does
    kFailed,
    kRefused,  // kind: a browser's file that holds no bookmarks the import reads
  };
  Outcome outcome = Outcome::kNotAStore;
  ImportResult result;       // kImported
  std::string source;        // the file read: a profile's store for a browser's name
  bool fromProfile = false;  // source was found from a browser's name
  std::string error;         // kFailed: the message, without "quorvel: "
  // kNotAStore: the file, open and not yet read from (a pipe's bytes all
  // still to come), so that it is read once, as a stream.
  InputFile input;
  StoreKind kind = StoreKind::kHtml;  // kRefused: what the file is
  // From a browser's name or a profile's folder: the store chosen, the other
  // installations' stores, or why none was (miss), for the driver to word.
  ProfileChoice profile{};
};

// Said for a folder asked for by a blank name.
inline constexpr const char* kFolderNameMissing = "a folder's name cannot be blank";

// name is a file, a profile's folder or a browser's name (browserKeywords).
StoreImport importBookmarkStore(const std::string& name, const StoreOptions& options);
