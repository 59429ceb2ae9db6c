#include "driver/import_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/descriptor_io.h"
#include "core/failure_reason.h"
#include "core/leftover_files.h"
#include "core/temp_file.h"

namespace {
constexpr std::size_t kOutputBlock = std::size_t{64} * 1024;
}  // namespace

FileStatus ImportOutput::create(const std::string& name) {
  open(name);
  return status();
}

FileStatus ImportOutput::status() const {
  if (!failure_) return {};
  return *failure_;
}

bool ImportOutput::fail(FileAction action, int error) {
  if (!failure_) failure_ = FileError{action, what(), error};
  return false;
}

bool ImportOutput::open(const std::string& name) {
  name_ = name;
  fd_ = -1;
  // Only a regular file is replaced, and a symbolic link is replaced itself,
  // never written through; a folder (or a link to one) is refused as before.
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return fail(FileAction::kWrite, EISDIR);
  }
  if (::lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    return fail(FileAction::kWrite, kNotRegularFile);
  }
  removeLeftoverTempFilesOf(name);
  mode_ = newFileModeFor(name);
  // An unnamed file in the folder leaves nothing behind whenever the process ends.
  FileResult<TempFile> made =
      createTempFile(name, TempAccess::kWrite, TempForm::kUnnamedWherePossible);
  if (!made) return fail(FileAction::kWrite, made.error());
  file_ = *made;
  fd_ = file_.fd;
  giveGroup(fd_, mode_);
  return true;
}

ImportOutput::~ImportOutput() {
  if (name_.empty() || fd_ < 0) return;
  ::close(fd_);
  removeTempFile(file_.tempName);
}

std::string ImportOutput::what() const {
  return name_.empty() ? "the standard output" : name_;
}

bool ImportOutput::write(std::string_view bytes) {
  if (failure_) return false;
  buffer_.append(bytes);
  return buffer_.size() < kOutputBlock || flush();
}

bool ImportOutput::flush() {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer_.data());
  if (!failure_) {
    if (int error = writeAll(fd_, std::nullopt, std::span(bytes, buffer_.size()))) {
      fail(FileAction::kWrite, error);
    }
  }
  buffer_.clear();
  return !failure_;
}

FileStatus ImportOutput::finish() {
  if (flush() && !name_.empty()) placeFile();
  return status();
}

bool ImportOutput::placeFile() {
  if (::fchmod(fd_, mode_.mode) != 0) fail(FileAction::kWrite, errno);
  // The unnamed file gets a hidden name, then the real one in one rename.
  if (!failure_) {
    if (FileStatus named = nameTempFile(file_, name_); !named) {
      fail(FileAction::kWrite, named.error());
    }
  }
  if (::close(std::exchange(fd_, -1)) != 0) fail(FileAction::kWrite, errno);
  if (!failure_) {
    if (int error = renameIntoPlace(file_.tempName, name_)) fail(FileAction::kPutInPlace, error);
  }
  if (failure_) {
    removeTempFile(file_.tempName);
  } else {
    keepTempFile(file_.tempName);
  }
  file_.tempName.clear();
  return !failure_;
}
