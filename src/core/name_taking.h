// Giving complete files their names all together, or not at all: each new
// file is exchanged with the earlier one, so a failure can exchange them back.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "core/file_error.h"
#include "core/run_state.h"

// A complete file under a recorded temporary name, to take name.
struct NameStep {
  std::string temp;
  std::string name;
  // Set by takeNames: the file that had name (a regular file, a symbolic
  // link, anything but a folder) now waits under temp, still recorded.
  bool exchanged = false;
};

// Gives every step's name its file, in order; before each rename
// state.beforeRename, when set, may fail it. A name that has a file is
// exchanged with the new one, a free name is renamed to. When a rename fails,
// those already made are undone, last first: every name has its earlier file
// again and every new file its temporary name. Where the file system cannot
// exchange names (EINVAL, ENOSYS at the first exchange), the files are renamed
// over the earlier ones in the same order instead, and a failure leaves those
// already renamed. Returns the failure (kPutInPlace, the name of the step
// that failed), if any. Call it with signals held (HeldSignals), so that no
// ending comes halfway.
FileStatus takeNames(const RunState& state, std::span<NameStep> steps);
