// New files written under temporary names, then put in place whole, alone or together.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/file_error.h"
#include "core/file_slot.h"
#include "core/run_state.h"

// No ending leaves a cut file under a real name.

// Starts a new file that is to take name: it is written under a temporary
// name in the same folder and takes name only when put in place, so an earlier
// file of that name stays whole until then (a symbolic link there is replaced,
// not written through). A file whose name differs only in letter case is the
// one replaced. The new file is the running user's and is written with mode
// 0600; once complete it gets the permission bits (and, where allowed, the
// group) of a regular file of the same user's that it replaces, otherwise
// 0666 less the umask. Fails (kCreate) when name cannot take a file (a folder
// has it) or the temporary file cannot be made.
FileStatus createFile(FileSlot& slot, std::string_view name);

// The same for exactly name (no case matching).
FileStatus createExactFile(FileSlot& slot, std::string_view name);

// When the earlier file that a new one replaces is freed.
enum class EarlierFile {
  kFreedNow,  // by the rename, before the call returns
  // Swapped with the new file where the file system can, and removed by
  // state.earlierFiles on a thread of its own; elsewhere held, as kHeld.
  kFreedLater,
  // Held open by state.earlierFiles while the new file takes its name, and
  // freed when they are closed: at the run's end, or after it.
  kHeld,
};

// Closes the file and renames it over its name (kHeld: exchanges the two, with
// signals held back, as putInPlace does). On a failed write, close or rename
// the temporary file is removed, the failure (kWrite) is returned and the
// earlier file of that name is as it was.
FileStatus closeIntoPlace(RunState& state, FileSlot& slot,
                          EarlierFile earlier = EarlierFile::kFreedNow);

// Closes the file without writing out what is buffered and removes it: what
// a stopped run was writing never takes a real name.
void discardFile(FileSlot& slot);

// A complete, closed file under its temporary name, waiting to take its name
// and, when secondName is not empty, a second name for the same file.
struct FinishedFile {
  std::string tempName;
  std::string name;
  std::string secondName;
};

// Takes the closed file of a slot off it, to be put in place with others.
FinishedFile finishedFile(FileSlot& slot, std::string secondName = {});

// Puts the files in place together: nothing is replaced unless every name can
// take its file, then each second name is made beforehand (a hard link, or a
// symbolic link where hard links are refused; nothing where the file system
// treats both names as one) and every file takes its names (takeNames: each
// exchanged with the earlier file, with signals held back until the last),
// the earlier files at those names held by state.earlierFiles (as kHeld
// does). On failure (kCreate, the name that could not be given), the names
// taken are given back to the earlier files, and the new files are removed:
// the folder holds every earlier file or every new one. (Where the file
// system cannot exchange names, the files already renamed stay.)
FileStatus putInPlace(RunState& state, std::span<const FinishedFile> files);

// A file put in place in a folder that was removed meanwhile (an rm -r of
// the run's folder while it ran) is gone with it: the failure (kPutInPlace,
// name, ENOENT) when the current folder has been removed, which every
// placing above returns instead of success.
FileStatus checkFolderKept(const std::string& name);

// Takes name away from the regular file that has it (a symbolic link or
// anything else is left alone), holding the file in state.earlierFiles: its
// blocks are freed when the held files are closed, not now.
void giveUpName(RunState& state, const std::string& name);

// Removes files that will not be put in place.
void discardFiles(std::span<const FinishedFile> files);
