// The folder --folder NAME picks in a tree of bookmarks, from any source.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "import/bookmark_tree.h"

// The folder --folder NAME means: the one folder of that name at any depth,
// else the one whose names from the top joined with '/' are NAME. Otherwise
// the error: the places of a name found several times, or, for a name found
// nowhere, the top folders.
std::variant<std::size_t, std::string> findFolder(const BookmarkTree& tree, std::string_view name);
