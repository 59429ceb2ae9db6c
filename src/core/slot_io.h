// Reads and writes on a slot's file: open to read, read, write, start the write-out, close.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/file_error.h"
#include "core/file_slot.h"

// Opens an existing regular file for reading only (kOpen, the name found on
// disk), through a symbolic link only of the user's own or root's (else the
// reason is kLinkOfAnotherUser).
FileStatus openFile(FileSlot& slot, std::string_view name);

// Reads up to bytes.size() bytes: how many, 0 at the end of the file, or the
// failure (kRead). Reads nothing on a slot that holds no file.
FileResult<std::size_t> readBytes(FileSlot& slot, std::span<std::uint8_t> bytes);

// Reads from a given offset without moving the read position.
FileResult<std::size_t> readBytesAt(FileSlot& slot, std::uint64_t offset,
                                    std::span<std::uint8_t> bytes);

// Moves the read position of the slot back to the start of its file.
FileStatus rewindFile(FileSlot& slot);

// Appends bytes through the slot's block buffer. Writes are buffered, so a
// failure shows later: the slot keeps the first (slot.failed()), takes no
// more bytes, and closeFile reports it.
void writeBytes(FileSlot& slot, std::span<const std::uint8_t> bytes);
void writeBytes(FileSlot& slot, std::string_view text);

// Writes all of bytes at offset, past the slot's buffer and without moving
// the file position, so that threads can each write their part of one file.
// A failure is kept in the slot, as writeBytes keeps it.
void writeBytesAt(FileSlot& slot, std::uint64_t offset, std::span<const std::uint8_t> bytes);

// Starts writing the file's data to disk, without waiting for it, when it is
// to replace an earlier file. Renaming a file over another makes the file
// system start that write-out anyway (so that a crash cannot leave the name
// with an empty file), one file at a time, on the thread that puts the files
// in place; started here, it runs beside the writing of the other files.
void startWriteOut(FileSlot& slot);

// Writes out what is buffered; the slot's failure, if any.
FileStatus flushWrites(FileSlot& slot);

// Writes out what is buffered and closes the file; a file being written gets
// its final mode (slot.finalMode) before the close. It stays under its
// temporary name: closeIntoPlace or putInPlace give it its name. The first
// failed write or the close's own failure is reported (kWrite).
FileStatus closeFile(FileSlot& slot);

// Closes a file the run only read: a close that fails loses nothing.
inline void closeRead(FileSlot& slot) {
  (void)closeFile(slot);
}

// The failure of a slot's writes (kWrite, its name); ok when none failed.
FileStatus writeStatus(const FileSlot& slot);
