/*
 * Turns what fstat or stat reports into stamps through one conversion, so that a stamp taken from
 * an open slot compares directly with one taken by name.
 */
#include "core/file_stamp.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {
FileStamp stampFrom(const struct stat& info) {
  return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                   static_cast<std::uint64_t>(info.st_size),
                   FileTime{info.st_mtim.tv_sec, info.st_mtim.tv_nsec}};
}
}  // namespace

std::optional<FileStamp> stampOf(const FileSlot& slot) {
  struct stat info {};
  if (!slot.isOpen() || ::fstat(slot.fd, &info) != 0) return std::nullopt;
  return stampFrom(info);
}

FileResult<FileTime> lastChanged(const FileSlot& slot) {
  struct stat info {};
  // An empty slot needs no check of its own: its fd of -1 fails here with EBADF.
  if (::fstat(slot.fd, &info) != 0) return FileError{FileAction::kRead, slot.name, errno};
  return stampFrom(info).modified;
}

std::optional<FileStamp> stampOfName(std::string_view name) {
  struct stat info {};
  // Follows a symbolic link, so the stamp is its target's.
  if (::stat(std::string(name).c_str(), &info) != 0) return std::nullopt;
  return stampFrom(info);
}
