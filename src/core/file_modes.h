// The mode and group a new file gets: the earlier file's when it was the
// user's own, else those of any new file.
#pragma once

#include <sys/types.h>

#include <string>

// What a new file that is to take name gets, from the regular file that has
// the name now. A file of another user's (planted in a folder others can
// write) passes nothing on: neither its owner nor its mode nor its group.
struct NewFileMode {
  mode_t mode = 0;  // permission bits, given just before the file takes its name
  gid_t group = 0;  // meaningful only when keepGroup
  bool keepGroup = false;
};
NewFileMode newFileModeFor(const std::string& name);

// The mode a file made now gets without one to follow: 0666 less the umask.
mode_t defaultFileMode();

// Temporary files are made with this mode, narrower than any final one
// until they are complete: nobody else can open one while it is written.
inline constexpr mode_t kTempFileMode = 0600;
