// The file services on the two slots: open, create, read, write, close and the
// size query by name. After each call lastError holds errno, or 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file_slot.h"
#include "core/run_state.h"

// The name of a regular file in the current directory that matches name
// regardless of letter case; the exact name is preferred.
std::optional<std::string> findFileName(std::string_view name);

// Size of the regular file that matches name (letter case aside), or nullopt
// with lastError set (ENOENT when there is none).
std::optional<std::uint64_t> findFileSize(RunState& state, std::string_view name);

// Opens an existing regular file for reading only.
bool openFile(RunState& state, FileSlot& slot, std::string_view name);

// Creates name for writing, cutting an existing file to zero length. A file
// whose name differs only in letter case is the one replaced.
bool createFile(RunState& state, FileSlot& slot, std::string_view name);

// Creates exactly name (no case matching), cutting an existing file.
bool createExactFile(RunState& state, FileSlot& slot, std::string_view name);

// Makes alias a second name of the file open in slot (a hard link, or a
// symbolic link where hard links are not supported). An earlier file under
// alias is replaced.
bool addFileName(RunState& state, const FileSlot& slot, std::string_view alias);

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

// Writes out what is buffered and closes the file.
void closeFile(RunState& state, FileSlot& slot);
