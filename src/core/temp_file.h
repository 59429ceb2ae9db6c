// The one temporary-file protocol that every file the program writes goes
// through: a hidden name beside the file it becomes (".NAME.PID-N.tmp"),
// created 0600 and exclusively (or unnamed, where the file system has such
// files), recorded for removal at every ending before it exists, given its
// final mode and group once complete, then put in place (a rename here, the
// exchanges of core/name_taking.h, a link for a second name).
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "core/file_error.h"
#include "core/temp_files.h"

// The hidden name of attempt n for name, in name's folder: ".A.htm.1234-0.tmp",
// never a name the program reads.
std::string tempNameFor(std::string_view name, unsigned attempt);

// Whether name has the pattern of tempNameFor for some output name and
// process; if so, that process id (> 0) and the output name.
bool parseTempName(std::string_view name, long& pid, std::string_view& output);

// Makes a temporary name for name with make(candidate), which creates the
// file (or link) there and returns 0 or errno. Each candidate is recorded
// before make runs, so that an ending at any moment finds what it made; a
// candidate that exists already (a leftover of an earlier run with the same
// process id) gives way to the next number. The recorded name, or the
// failure (kCreate, name).
template <class Make>
FileResult<std::string> makeTempName(std::string_view name, Make make);

// How a temporary file is opened.
enum class TempAccess { kWrite, kReadWrite };
// Whether it may start with no name at all: nothing is then left behind
// whatever ends the process, until nameTempFile gives it one.
enum class TempForm { kNamed, kUnnamedWherePossible };

struct TempFile {
  int fd = -1;
  std::string tempName;  // recorded; empty while the file has no name
};

// Creates the temporary file for name (kCreate, name on failure). A named one
// is locked (flock) for as long as it is open: a sweep of leftovers tells a
// live writer's file from a killed one's by that lock, whatever process id
// namespace either runs in.
FileResult<TempFile> createTempFile(std::string_view name, TempAccess access, TempForm form);

// Gives an unnamed temporary file its hidden, recorded name beside name.
FileStatus nameTempFile(TempFile& file, std::string_view name);

// Whether the temporary file at name is held by a writer that is alive (its
// lock is taken).
bool tempFileInUse(const char* name);

// Removes a recorded temporary file (if the name is not empty) and forgets it.
void removeTempFile(const std::string& tempName);

// The file at tempName took its real name: it is no longer the run's to remove.
void keepTempFile(const std::string& tempName);

// The mode and group a new file that is to take name gets, from the regular
// file that has the name now. A file of another user's (planted in a folder
// others can write) passes nothing on: neither its owner nor its mode nor its
// group; then the mode is 0666 less the umask.
struct NewFileMode {
  mode_t mode = 0;  // permission bits, given just before the file takes its name
  gid_t group = 0;  // meaningful only when keepGroup
  bool keepGroup = false;
};
NewFileMode newFileModeFor(const std::string& name);

// The mode a file made now gets without one to follow: 0666 less the umask,
// which is read without setting it (setting it to learn it would, for a
// moment, give other threads' new files a wrong mode).
mode_t defaultFileMode();

// Gives the temporary file the earlier file's group, where allowed (a user
// may give a file only to a group of their own).
void giveGroup(int fd, const NewFileMode& mode);

// Temporary files are made with this mode, narrower than any final one until
// they are complete: nobody else can open one while it is written.
inline constexpr mode_t kTempFileMode = 0600;

// Renames a complete temporary file over name: 0 or errno. A failure leaves
// the temporary file where it was.
int renameIntoPlace(const std::string& tempName, const std::string& name);

// A leftover of an earlier run with the same process id can hold a name; the
// next attempt takes the next number.
inline constexpr unsigned kTempNameAttempts = 100;

template <class Make>
FileResult<std::string> makeTempName(std::string_view name, Make make) {
  for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string candidate = tempNameFor(name, attempt);
    if (!recordTempFile(candidate.c_str())) {
      return FileError{FileAction::kCreate, std::string(name),
                       candidate.size() >= kTempNameSize ? ENAMETOOLONG : EMFILE};
    }
    int error = make(candidate);
    if (error == 0) return candidate;
    forgetTempFile(candidate.c_str());
    if (error != EEXIST) return FileError{FileAction::kCreate, std::string(name), error};
  }
  return FileError{FileAction::kCreate, std::string(name), EEXIST};
}
