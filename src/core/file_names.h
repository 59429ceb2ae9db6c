// Finding a file by name in the current folder, letter case aside, and the names that refuse one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/run_state.h"

// The name of a regular file in the current directory that matches name
// regardless of letter case; the exact name is preferred.
std::optional<std::string> findFileName(std::string_view name);

// The file that the size query finds for name (so that opening it reads the
// file whose size was taken), else name as given.
std::string existingName(std::string_view name);

// Size of the regular file that matches name (letter case aside), or nullopt
// with lastError set (ENOENT when there is none).
std::optional<std::uint64_t> findFileSize(RunState& state, std::string_view name);

// 0 when name can be given to a new file, else the reason (EISDIR: a folder).
int refusesFile(std::string_view name);
