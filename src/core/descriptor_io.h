// Reads and writes on a bare descriptor, through interrupted calls and short
// counts: at an offset (pread, pwrite: the file position stays, so that
// threads can share one descriptor) or, given none, at the file position.
// A failure is the bare errno; a caller that knows the file's name makes it
// a FileError.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>

// One read of up to bytes.size() bytes: how many (0 at the end of the file),
// or -1 with errno set, never to EINTR.
ssize_t readSome(int fd, std::optional<std::uint64_t> offset, std::span<std::uint8_t> bytes);

// Reads exactly bytes.size() bytes; 0 or errno, EIO when the file ends first.
int readAll(int fd, std::optional<std::uint64_t> offset, std::span<std::uint8_t> bytes);

// Writes all of bytes; 0 or errno.
int writeAll(int fd, std::optional<std::uint64_t> offset, std::span<const std::uint8_t> bytes);
