// The hidden temporary files a killed run left in the folder (kill -9, the
// out-of-memory killer, a power cut), found by their pattern and removed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether name is a temporary file of the program's own pattern,
// ".<output>.<pid>-<n>.tmp" (the output being one of core/output_names.h or
// a letter page, in any letter case), and if so which process made it.
bool isOwnTempName(std::string_view name, long& pid);

// Removes from the current folder every regular file of the user who runs
// the program whose name is of that pattern and which no live writer holds
// (a temporary file is locked while it is written, see createTempFile).
// Only a run that holds the folder's lock may call it: no other run of this
// folder can then be between writing a page and putting it in place.
// Returns how many were removed.
std::size_t removeLeftoverTempFiles();

// The same for the temporary files of one output name (an import's -o OUT),
// in its folder.
std::size_t removeLeftoverTempFilesOf(const std::string& name);
