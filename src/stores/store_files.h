// Opening the files a store import reads, as every input is opened: a
// symbolic link followed only when it and each link after it belong to the
// user or to root, never blocking on a FIFO, and read only up to a bound.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/file_error.h"

// The store or a file beside it: only a regular file (a device or FIFO at
// its name is refused, kNotRegularFile); a descriptor the caller closes.
FileResult<int> openRegularInput(const std::string& name);

// A small side file (profiles.ini, Local State) whole, when it is a regular
// file of at most limit bytes; nullopt with the failure otherwise (EFBIG
// beyond the limit).
FileResult<std::string> readSmallFile(const std::string& name, std::size_t limit);

// Up to limit bytes more from fd into bytes; false on a read error (errno).
bool readUpTo(int fd, std::string& bytes, std::size_t limit);
