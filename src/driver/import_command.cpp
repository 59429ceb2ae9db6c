#include "driver/import_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "core/file_error.h"
#include "core/input_open.h"
#include "driver/import_output.h"
#include "driver/option_table.h"
#include "driver/profile_words.h"
#include "import/html_links.h"
#include "import/import_links.h"
#include "stores/bookmark_store.h"

namespace {
constexpr std::size_t kMiB = std::size_t{1024} * 1024;

void say(const std::string& line) {
  std::fprintf(stderr, "quorvel: %s\n", line.c_str());
}

void say(const FileError& failure) {
  say(failureText(failure));
}

// What a browser's file that holds no bookmarks the import reads is, and
// what to give instead, after its name.
std::string refusal(StoreKind kind) {
  const std::string import = "quorvel " + std::string(longName(OptionId::kImport));
  switch (kind) {
    case StoreKind::kFirefoxBackup:
    case StoreKind::kFirefoxCompressedBackup:
      return std::string(" is a Firefox bookmark backup (") +
             (kind == StoreKind::kFirefoxBackup ? "JSON" : "compressed JSON") +
             "), which the import does not read: give the profile's places.sqlite, or " + import +
             " firefox, or export the bookmarks to HTML and give that file";
    case StoreKind::kFirefoxProfileList:
      return " is Firefox's list of profiles: give a profile's places.sqlite, or " + import +
             " firefox for the default profile";
    case StoreKind::kChromiumProfileList:
      return " is the browser's list of profiles (Local State): give a profile's Bookmarks "
             "file, or " +
             import + " chromium (chrome, ...) for the last one used";
    case StoreKind::kSqlite:
    case StoreKind::kJson:
    case StoreKind::kHtml:
      break;
  }
  return " holds no bookmarks the import reads";
}

std::string browserList() {
  std::string list;
  for (std::string_view keyword : browserKeywords()) {
    list += (list.empty() ? "" : ", ") + std::string(keyword);
  }
  return list;
}
}  // namespace

int runImport(const ImportRequest& request) {
  const std::optional<Browser> browser = browserNamed(request.inputFile);
  if (!browser && (request.listProfiles || !request.profile.empty())) {
    say(std::string(longName(request.listProfiles ? OptionId::kListProfiles : OptionId::kProfile)) +
        " is for a browser's name given to " + std::string(longName(OptionId::kImport)) + " (" +
        browserList() + ")");
    return 1;
  }
  if (request.listProfiles) return listProfiles(*browser, userProfileHomes(), stdout);
  // Past a file-size limit a write fails with EFBIG, which is said, instead of
  // the signal ending the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  if (request.outputFile.empty() && request.standardOutputClosed) {
    say("the standard output is closed: the lines would be lost (give -o FILE)");
    return 1;
  }
  // OUT is judged, and its file begun, before anything is read: a name that
  // cannot take the lines costs no read of a large store.
  ImportOutput output;
  if (!request.outputFile.empty()) {
    if (FileStatus created = output.create(request.outputFile); !created) {
      say(created.failure());
      return 1;
    }
  }
  // A browser's own store, or any source with a folder asked for, goes
  // through the stores' reader; plain HTML streams here. Both hand each line
  // on as it is made: memory stays flat whatever the source's size.
  auto write = [&output](std::string_view line) { return output.write(line); };
  StoreImport store = importBookmarkStore(
      request.inputFile,
      {{.keepScriptLinks = request.keepScriptLinks}, request.folder, write, request.profile});
  // Which store a browser's name led to; quiet means nothing on success.
  if (store.fromProfile && !request.quiet) {
    say("reading " + store.source);
    if (std::string others = otherStoresText(store.profile); !others.empty()) say(others);
  }
  if (store.outcome == StoreImport::Outcome::kFailed) {
    say(storeFailureText(store, request.inputFile));
    return 1;
  }
  if (store.outcome == StoreImport::Outcome::kRefused) {
    say(store.source + refusal(store.kind));
    return 1;
  }
  const std::string& inputName = store.source;
  ImportResult result;
  if (store.outcome == StoreImport::Outcome::kImported) {
    result = std::move(store.result);
  } else {
    // The file the stores' reader opened and left unread: read once, so that
    // a pipe or a process substitution gives all of its bytes.
    DescriptorSource source(store.input.fd());
    result = importLinks(source, {.keepScriptLinks = request.keepScriptLinks}, write);
  }
  switch (result.end) {
    case ImportEnd::kEmpty:
      say(inputName + " is empty: there are no links to import");
      return 1;
    case ImportEnd::kBinary:
      say(inputName + " is not HTML: its first " + std::to_string(kBinaryProbeBytes) +
          " bytes hold bytes no text has (a program, a picture, an archive?)");
      return 1;
    case ImportEnd::kNotHtml:
      say(inputName + " is not HTML: no '<' in its first " + std::to_string(kHtmlProbeBytes) +
          " bytes");
      return 1;
    case ImportEnd::kTokenTooLong:
      say(inputName + ": a comment, tag or attribute value of over " +
          std::to_string(kLongestToken / kMiB) + " MiB, or a script of over " +
          std::to_string(kLongestHeldInput / kMiB) + " MiB: not imported");
      return 1;
    case ImportEnd::kTooDeep:
      say(inputName + ": elements nested more than " + std::to_string(kDeepestNesting) +
          " deep: not imported");
      return 1;
    case ImportEnd::kReadError:
      say(FileError{FileAction::kRead, inputName, result.error});
      return 1;
    case ImportEnd::kWriteError:
    case ImportEnd::kDone:
      break;
  }
  // Nothing imported is a failed import: an earlier OUT stays as it was.
  FileStatus written = result.imported > 0 ? output.finish() : output.status();
  if (!written) {
    say(written.failure());
    return 1;
  }
  const int status = result.imported == 0 ? 1 : 0;
  if (request.quiet && status == 0) return status;
  if (std::string line = encodingSummary(result, inputName); !line.empty()) say(line);
  say(importSummary(result, inputName, longName(OptionId::kKeepScriptLinks)));
  return status;
}
