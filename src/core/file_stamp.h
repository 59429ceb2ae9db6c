// A file's state on disk as a run compares it: which file it is, its size and
// when it was last changed, to the nanosecond.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/file_error.h"
#include "core/file_slot.h"

struct FileTime {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
  bool operator<(const FileTime& other) const {
    return seconds != other.seconds ? seconds < other.seconds : nanoseconds < other.nanoseconds;
  }
};

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  FileTime modified;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file open in slot; nullopt when the slot holds no file.
std::optional<FileStamp> stampOf(const FileSlot& slot);

// When the file open in slot was last changed, or the failure (kRead) that
// keeps it from being known.
FileResult<FileTime> lastChanged(const FileSlot& slot);

// The stamp of the file under exactly that name.
std::optional<FileStamp> stampOfName(std::string_view name);
