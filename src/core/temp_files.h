// The run's temporary files, recorded in fixed storage so that the exit hook
// can remove them from inside a signal handler: recording happens before a
// file is created and forgetting after it took its real name, so whenever the
// process ends, every temporary file that exists is one it can find.
#pragma once

#include <climits>
#include <cstddef>

// Every letter page and its second name at once, with room to spare.
inline constexpr std::size_t kTempFilePlaces = 64;
// A path with its terminating NUL: an import's output may be in another folder.
inline constexpr std::size_t kTempNameSize = PATH_MAX;

// Records a name (in the current folder, or a path from it) as a temporary
// file of this run, or as a temporary folder: one is removed once the files
// in it are. False
// when every place is taken or the name is too long.
bool recordTempFile(const char* name) noexcept;

// The file took its real name or was removed: it is no longer the run's to remove.
void forgetTempFile(const char* name) noexcept;

// Removes every recorded file, then every recorded folder that is empty
// then, and forgets them. Async-signal-safe: fixed storage, no allocation,
// nothing but unlink and rmdir.
void removeTempFiles() noexcept;
