// Reads and writes on a slot's file: open to read, read, write, start the write-out, close.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/file_slot.h"
#include "core/run_state.h"

// After each call lastError holds errno, or 0.

// Opens an existing regular file for reading only, through a symbolic link
// only of the user's own or root's (else lastError is kLinkOfAnotherUser).
bool openFile(RunState& state, FileSlot& slot, std::string_view name);

// Reads up to bytes.size() bytes; 0 at the end of the file or on an error
// (lastError tells which). Does nothing on a slot that holds no file.
std::size_t readBytes(RunState& state, FileSlot& slot, std::span<std::uint8_t> bytes);

// Reads from a given offset without moving the read position.
std::size_t readBytesAt(RunState& state, FileSlot& slot, std::uint64_t offset,
                        std::span<std::uint8_t> bytes);

// Moves the read position of the slot back to the start of its file.
void rewindFile(RunState& state, FileSlot& slot);

// Appends bytes through the slot's block buffer. A failure is kept in
// slot.writeError; later writes on that slot do nothing.
void writeBytes(RunState& state, FileSlot& slot, std::span<const std::uint8_t> bytes);
void writeBytes(RunState& state, FileSlot& slot, std::string_view text);

// Writes all of bytes at offset, past the slot's buffer and without moving
// the file position, so that threads can each write their part of one file.
// A failure is kept in slot.writeError, as writeBytes keeps it.
void writeBytesAt(RunState& state, FileSlot& slot, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes);

// Starts writing the file's data to disk, without waiting for it, when it is
// to replace an earlier file. Renaming a file over another makes the file
// system start that write-out anyway (so that a crash cannot leave the name
// with an empty file), one file at a time, on the thread that puts the files
// in place; started here, it runs beside the writing of the other files.
void startWriteOut(RunState& state, FileSlot& slot);

// Writes out what is buffered and closes the file; a file being written gets
// its final mode (slot.finalMode) before the close. It stays under its
// temporary name: closeIntoPlace or putInPlace give it its name.
void closeFile(RunState& state, FileSlot& slot);
