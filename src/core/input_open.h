// Opening a file the run only reads, through symbolic links that nobody else
// can have planted.
#pragma once

#include <string>

#include "core/file_error.h"

// Opens name read-only and non-blocking. A symbolic link on the way (name
// itself, or a link it leads to) is followed only when it belongs to the user
// who runs the program or to root, as the kernel's protected-symlinks rule
// does in sticky folders: otherwise nothing is opened. The descriptor, or the
// failure (kOpen, name; errno, or kLinkOfAnotherUser).
FileResult<int> openInput(const std::string& name);
