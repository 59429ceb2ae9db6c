/*
 * Answers questions about names by asking the file system afresh on each call, so an answer can be
 * out of date by the time it is used. Lookups for existing files go through findFileName and
 * follow symbolic links, while checkNewName judges the name itself.
 */
#include "core/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "core/letters.h"

namespace {
bool isRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

std::optional<std::string> findFileName(std::string_view name) {
  std::string exact(name);
  if (isRegularFile(exact)) return exact;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("."), ::closedir);
  if (!dir) return std::nullopt;
  // With A.HTM and a.htm both present, a request for A.htm gets whichever readdir returns first.
  while (const dirent* entry = ::readdir(dir.get())) {
    if (equalIgnoringAsciiCase(entry->d_name, name) && isRegularFile(entry->d_name)) {
      return std::string(entry->d_name);
    }
  }
  return std::nullopt;
}

std::string existingName(std::string_view name) {
  return findFileName(name).value_or(std::string(name));
}

FileResult<std::uint64_t> findFileSize(std::string_view name) {
  auto found = findFileName(name);
  struct stat info {};
  if (!found || ::stat(found->c_str(), &info) != 0) {
    return FileError{FileAction::kOpen, std::string(name), ENOENT};
  }
  return static_cast<std::uint64_t>(info.st_size);
}

FileStatus checkNewName(std::string_view name) {
  struct stat info {};
  std::string path(name);
  // A symbolic link passes even when it points to a folder, which stat would report as EISDIR.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return FileError{FileAction::kCreate, path, errno};
  }
  if (S_ISDIR(info.st_mode)) return FileError{FileAction::kCreate, path, EISDIR};
  return {};
}
