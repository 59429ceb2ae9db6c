/*
 * Sweeps a folder for abandoned temporary files in two stages: the name must parse as a temporary
 * name for a wanted output, and then the file itself must pass the checks on type, owner and use.
 * Both public sweeps run the same loop and differ only in the folder and in the test on the output
 * part of the name. One accepts the fixed outputs and letter pages in the current folder, the
 * other a single output in that output's own folder.
 */
#include "core/leftover_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "core/letters.h"
#include "core/output_names.h"
#include "core/temp_file.h"

namespace {
bool isOutputName(std::string_view name) {
  if (std::any_of(kOutputNames.begin(), kOutputNames.end(),
                  [&](std::string_view output) { return equalIgnoringAsciiCase(name, output); })) {
    return true;
  }
  if (name == kSymbolsPageName || name == kOthersPageName) return true;
  // A bare ".htm" stops here, so letter has at least one byte when front() reads it.
  if (name.size() <= kPageSuffix.size() || !name.ends_with(kPageSuffix)) return false;
  const std::string_view letter = name.substr(0, name.size() - kPageSuffix.size());
  const char first = upperAscii(letter.front());
  if (letter.size() == 1) return first >= 'A' && first <= 'Z';
  // A letter page of another alphabet: its letter in UTF-8.
  return letter.size() <= kLongestPageLetter &&
         std::all_of(letter.begin(), letter.end(),
                     [](char c) {
                       // ASCII letters may stand beside non-ASCII bytes, but one non-ASCII byte is
                       // required: "Å.htm" (two bytes before the suffix) passes, "ab.htm" does
                       // not.
                       return static_cast<std::uint8_t>(c) >= 0x80 ||
                              (upperAscii(c) >= 'A' && upperAscii(c) <= 'Z');
                     }) &&
         std::any_of(letter.begin(), letter.end(),
                     [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

// Removes from folder every regular file of the user's whose name is one of
// the program's temporary names for an output that wanted takes, and which
// no live writer holds.
template <class Wanted>
std::size_t removeLeftovers(const std::string& folder, Wanted wanted) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const uid_t user = ::geteuid();
  const long self = ::getpid();
  const std::string prefix = folder == "." ? std::string() : folder + "/";
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    long pid = 0;
    std::string_view output;
    if (!parseTempName(entry->d_name, pid, output) || pid == self || !wanted(output)) continue;
    const std::string path = prefix + entry->d_name;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link fails the regular-file test; the in-use
    // check comes last and sees only the user's own regular files.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != user ||
        tempFileInUse(path.c_str())) {
      continue;
    }
    // A failed unlink is passed over and not counted.
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}
}  // namespace

bool isOwnTempName(std::string_view name, long& pid) {
  std::string_view output;
  return parseTempName(name, pid, output) && isOutputName(output);
}

std::size_t removeLeftoverTempFiles() {
  return removeLeftovers(".", isOutputName);
}

std::size_t removeLeftoverTempFilesOf(const std::string& name) {
  // "out/x.htl" gives folder "out" and base "x.htl"; "/x.htl" needs the "/" case, as the text
  // before its slash is empty.
  std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : name.substr(0, slash);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // A long name's temporary keeps only its beginning: judged by that.
  const std::string stem = tempNameFor(base, 0);
  long pid = 0;
  std::string_view kept;
  if (!parseTempName(stem, pid, kept)) return 0;
  // Compared exactly, letter case included, unlike the fixed names in isOutputName.
  return removeLeftovers(folder, [&](std::string_view output) { return output == kept; });
}
