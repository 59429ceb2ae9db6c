// The folder a name picks in the outline of a source's folders.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "import/bookmark_tree.h"

// The folder a name asked for means, as its number in the outline: the one
// folder named NAME at any depth or whose names from the top joined with '/'
// are NAME (a top folder of that name before deeper ones). Otherwise the
// error: the places of a name that fits several folders (a folder named
// "A/B" and a folder B in A among them), or, for a name found nowhere, the
// top folders.
std::variant<std::size_t, std::string> findFolder(const FolderOutline& outline,
                                                  std::string_view name);
