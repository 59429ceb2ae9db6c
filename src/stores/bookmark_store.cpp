#include "stores/bookmark_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <variant>

#include "core/descriptor_io.h"
#include "core/file_error.h"
#include "core/input_open.h"
#include "import/bookmark_tree.h"
#include "import/byte_source.h"
#include "import/html_folders.h"
#include "stores/browser_profiles.h"
#include "stores/chromium_bookmarks.h"
#include "stores/firefox_places.h"
#include "stores/folder_by_name.h"
#include "stores/merged_bookmarks.h"
#include "stores/places_copy.h"
#include "stores/store_kind.h"

namespace {
// The file system of unnamed pipes (statfs's f_type): their writer is not waited for.
constexpr decltype(statfs::f_type) kPipeFileSystem = 0x50495045;

StoreImport failed(StoreImport& store, std::string error) {
  store.outcome = StoreImport::Outcome::kFailed;
  store.error = std::move(error);
  return std::move(store);
}

// A reading that ended as an HTML import ends: the driver says it the same way.
StoreImport endedAs(StoreImport store, const ImportResult& reading) {
  store.outcome = StoreImport::Outcome::kImported;
  store.result.end = reading.end;
  store.result.error = reading.error;
  return store;
}

// The descriptor, closed at the end of the reading.
// The lines of the chosen folder, to the caller's writer or kept.
class Lines {
 public:
  Lines(std::size_t folder, const StoreOptions& options)
      : sink_(folder, options.lines, options.write ? options.write : keep()) {}
  FolderLines& sink() { return sink_; }
  StoreImport done(StoreImport store, const StoreText& text) {
    store.outcome = StoreImport::Outcome::kImported;
    ImportResult& result = sink_.result();
    if (sink_.stopped()) result.end = ImportEnd::kWriteError;
    text.report(result);
    result.dataFile = std::move(kept_);
    store.result = std::move(result);
    return store;
  }

 private:
  LineWriter keep() {
    return [this](std::string_view line) {
      kept_.append(line);
      return true;
    };
  }
  std::string kept_;
  FolderLines sink_;
};

// The outline's folder the name asked for picks, or the message.
std::variant<std::size_t, std::string> chosen(const FolderOutline& outline,
                                              const StoreImport& store,
                                              const StoreOptions& options) {
  auto found = findFolder(outline, options.folder);
  if (auto* error = std::get_if<std::string>(&found)) *error += " (in " + store.source + ")";
  return found;
}

StoreImport importPlaces(StoreImport store, const StoreOptions& options) {
  PlacesCopy copy;
  if (std::string error = copy.make(store.source); !error.empty()) return failed(store, error);
  PlacesReader reader;
  if (std::string error = reader.open(copy.database(), store.source); !error.empty()) {
    return failed(store, error);
  }
  std::size_t folder = 0;
  if (!options.folder.empty()) {
    FolderOutlineBuilder outline;
    StoreText names;
    if (std::string error = reader.read(PlacesPart::kFoldersOnly, outline, names); !error.empty()) {
      return failed(store, error);
    }
    auto found = chosen(outline.outline(), store, options);
    if (auto* error = std::get_if<std::string>(&found)) return failed(store, *error);
    folder = std::get<std::size_t>(found);
  }
  Lines lines(folder, options);
  StoreText text;
  if (std::string error = reader.read(PlacesPart::kEverything, lines.sink(), text);
      !error.empty()) {
    return failed(store, error);
  }
  return lines.done(std::move(store), text);
}

bool rewound(ByteSource& source, StoreImport& store) {
  if (source.rewind()) return true;
  store.outcome = StoreImport::Outcome::kFailed;
  store.error = "a folder is chosen by reading " + store.source +
                " twice, and it cannot be read again (a pipe or device): save it to a file first";
  return false;
}

// An HTML export, or JSON that holds no bookmarks, with a folder asked for.
StoreImport importHtml(StoreImport store, ByteSource& source, const StoreOptions& options) {
  FolderOutlineBuilder outline;
  ImportResult first = readHtmlFolders(source, outline);
  if (first.end != ImportEnd::kDone) return endedAs(std::move(store), first);
  auto found = chosen(outline.outline(), store, options);
  if (auto* error = std::get_if<std::string>(&found)) return failed(store, *error);
  if (!rewound(source, store)) return store;
  Lines lines(std::get<std::size_t>(found), options);
  ImportResult second = readHtmlFolders(source, lines.sink());
  store = lines.done(std::move(store), StoreText());
  store.result.encoding = second.encoding;
  store.result.undecodableBytes = second.undecodableBytes;
  if (second.end != ImportEnd::kDone) {
    store.result.end = second.end;
    store.result.error = second.error;
  }
  return store;
}

// A profile's second Bookmarks file (a signed-in user's), read after the
// first one as part of the same store.
struct SecondFile {
  std::string name;
  InputFile file;
  std::optional<DescriptorSource> source;
};

// One reading of the store through sink: the first file, then the second
// merged into it. Returns the failure's message, empty when both were read.
std::string readChromium(const StoreImport& store, ByteSource& source, SecondFile* second,
                         MergedBookmarks* merged, BookmarkSink& sink, StoreText& text,
                         ChromiumRead& read) {
  read = readChromiumBookmarks(source, merged != nullptr ? *merged : sink, text);
  if (second == nullptr || read.end != ChromiumRead::End::kDone) {
    return chromiumFailure(read, store.source);
  }
  merged->startSecond();
  ChromiumRead more = readChromiumBookmarks(*second->source, *merged, text);
  read.undecodableBytes += more.undecodableBytes;
  if (more.end == ChromiumRead::End::kStopped) read.end = more.end;
  return chromiumFailure(more, second->name);
}

StoreImport importChromium(StoreImport store, ByteSource& source, const StoreOptions& options) {
  SecondFile account;
  SecondFile* second = nullptr;
  if (!store.profile.second.empty()) {
    account.name = store.profile.second;
    FileResult<int> opened = openInput(account.name);
    if (!opened) {
      return failed(store, failureText({FileAction::kRead, account.name, opened.error()}));
    }
    account.file = InputFile(*opened);
    account.source.emplace(account.file.fd());
    second = &account;
  }
  std::size_t folder = 0;
  if (!options.folder.empty()) {
    FolderOutlineBuilder outline;
    MergedBookmarks mergedOutline;
    StoreText names;
    ChromiumRead first;
    std::string error = readChromium(store, source, second, second ? &mergedOutline : nullptr,
                                     outline, names, first);
    if (first.end == ChromiumRead::End::kNotBookmarks) {
      // JSON that is not a Bookmarks file is read as any other file.
      if (!rewound(source, store)) return store;
      return importHtml(std::move(store), source, options);
    }
    if (!error.empty()) return failed(store, error);
    auto found = chosen(second ? mergedOutline.outline() : outline.outline(), store, options);
    if (auto* message = std::get_if<std::string>(&found)) return failed(store, *message);
    folder = std::get<std::size_t>(found);
    if (!rewound(source, store) || (second != nullptr && !rewound(*second->source, store))) {
      return store;
    }
  }
  Lines lines(second ? 0 : folder, options);
  MergedBookmarks merged(&lines.sink(), folder);
  StoreText text;
  ChromiumRead read;
  std::string error =
      readChromium(store, source, second, second ? &merged : nullptr, lines.sink(), text, read);
  if (read.end == ChromiumRead::End::kNotBookmarks) return store;  // nothing was sent
  if (!error.empty()) return failed(store, error);
  store = lines.done(std::move(store), text);
  store.result.undecodableBytes += read.undecodableBytes;
  return store;
}
}  // namespace

StoreImport importBookmarkStore(const std::string& name, const StoreOptions& options) {
  StoreImport store;
  store.source = name;
  if (!options.folder.empty() && collapseWhitespace(options.folder).empty()) {
    return failed(store, kFolderNameMissing);
  }
  struct stat named {};
  const std::optional<Browser> browser = browserNamed(name);
  if (browser || (::stat(name.c_str(), &named) == 0 && S_ISDIR(named.st_mode))) {
    store.profile = browser ? chooseProfile(*browser, userProfileHomes(), options.profile)
                            : storeInFolder(name);
    if (store.profile.miss != ProfileChoice::Miss::kNone) {
      return failed(store, store.profile.error);
    }
    store.source = store.profile.store;
    store.fromProfile = true;
  }
  InputFile input;
  if (store.source == kStandardInputName) {
    // Standard input, however it was given (a pipe, a file, a terminal).
    input = InputFile(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    store.source = "the standard input";
    if (input.fd() < 0) {
      return failed(store, failureText({FileAction::kRead, store.source, errno}));
    }
  } else {
    FileResult<int> opened = openInput(store.source);
    if (!opened) {
      return failed(store, failureText({FileAction::kRead, store.source, opened.error()}));
    }
    input = InputFile(*opened);
  }
  struct stat info {};
  if (::fstat(input.fd(), &info) != 0) {
    return failed(store, failureText({FileAction::kRead, store.source, errno}));
  }
  struct statfs where {};
  const bool namedPipe = S_ISFIFO(info.st_mode) && ::fstatfs(input.fd(), &where) == 0 &&
                         where.f_type != kPipeFileSystem;
  if (namedPipe) {
    // A named pipe is read as cat reads it, once a writer has it open.
    const std::string again = "/proc/self/fd/" + std::to_string(input.fd());
    InputFile waiting(::open(again.c_str(), O_RDONLY | O_CLOEXEC));
    if (waiting.fd() < 0) {
      return failed(store, failureText({FileAction::kRead, store.source, errno}));
    }
    input = std::move(waiting);
  }
  // Opened without blocking so that the opening cannot hang; read blocking.
  ::fcntl(input.fd(), F_SETFL, ::fcntl(input.fd(), F_GETFL) & ~O_NONBLOCK);
  DescriptorSource source(input.fd());
  if (!S_ISREG(info.st_mode)) {
    // A pipe or device is no store: read as HTML, and never its first bytes
    // here, which the reading of the HTML would not see again.
    if (options.folder.empty()) {
      store.input = std::move(input);
      return store;
    }
    return importHtml(std::move(store), source, options);
  }
  std::string head(kStoreKindBytes, '\0');
  const ssize_t n =
      readSome(input.fd(), 0, std::span(reinterpret_cast<std::uint8_t*>(head.data()), head.size()));
  if (n < 0) return failed(store, failureText({FileAction::kRead, store.source, errno}));
  head.resize(static_cast<std::size_t>(n));
  const std::size_t slash = store.source.rfind('/');
  store.kind =
      storeKindOf(head, slash == std::string::npos ? store.source : store.source.substr(slash + 1));
  switch (store.kind) {
    case StoreKind::kSqlite:
      // A database is copied from its path, with its logs beside it.
      if (name == kStandardInputName) {
        return failed(store, "a places.sqlite is read from its path, not from the standard input");
      }
      return importPlaces(std::move(store), options);
    case StoreKind::kJson:
      return importChromium(std::move(store), source, options);
    case StoreKind::kHtml:
      break;
    case StoreKind::kFirefoxBackup:
    case StoreKind::kFirefoxCompressedBackup:
    case StoreKind::kFirefoxProfileList:
    case StoreKind::kChromiumProfileList:
      store.outcome = StoreImport::Outcome::kRefused;
      return store;
  }
  if (options.folder.empty()) {
    store.input = std::move(input);
    return store;
  }
  return importHtml(std::move(store), source, options);
}
