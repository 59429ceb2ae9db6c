// Finding a file by name in the current folder, letter case aside, and the names that refuse one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_error.h"

// The name of a regular file in the current directory that matches name
// regardless of letter case; the exact name is preferred.
std::optional<std::string> findFileName(std::string_view name);

// The file that the size query finds for name (so that opening it reads the
// file whose size was taken), else name as given.
std::string existingName(std::string_view name);

// Size of the regular file that matches name (letter case aside), or the
// failure (kOpen, ENOENT when there is none).
FileResult<std::uint64_t> findFileSize(std::string_view name);

// Whether name can be given to a new file, else the failure (kCreate; EISDIR:
// a folder has it).
FileStatus checkNewName(std::string_view name);
