#include "core/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/file_names.h"
#include "core/held_signals.h"
#include "core/letters.h"
#include "core/name_taking.h"
#include "core/slot_io.h"
#include "core/temp_file.h"

namespace {
FileStatus createInto(FileSlot& slot, std::string name) {
  slot.reset(std::move(name));
  if (FileStatus checked = checkNewName(slot.name); !checked) return checked;
  struct stat replaced {};
  bool replacesRegularFile =
      ::lstat(slot.name.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
  const NewFileMode mode = newFileModeFor(slot.name);
  FileResult<TempFile> made = createTempFile(slot.name, TempAccess::kWrite, TempForm::kNamed);
  if (!made) return made.failure();
  giveGroup(made->fd, mode);
  slot.fd = made->fd;
  slot.tempName = made->tempName;
  slot.finalMode = mode.mode;
  slot.writeOutAsWritten = replacesRegularFile;
  return {};
}

// Whether the file system takes a name and its other-case spelling for one
// (then a page's lower-case name needs nothing more).
bool namesFoldCase(const std::string& temp) {
  std::string flipped = temp;
  for (char& c : flipped) {
    char lower = lowerAscii(c);
    c = lower == c ? upperAscii(c) : lower;
  }
  struct stat one {};
  struct stat other {};
  return ::stat(temp.c_str(), &one) == 0 && ::stat(flipped.c_str(), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A second name for a finished file under a temporary name of its own: a
// hard link, or a symbolic link to the file's name where hard links are refused.
FileResult<std::string> makeSecondName(const FinishedFile& file) {
  return makeTempName(file.secondName, [&file](const std::string& candidate) {
    if (::link(file.tempName.c_str(), candidate.c_str()) == 0) return 0;
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return errno;
    return ::symlink(file.name.c_str(), candidate.c_str()) == 0 ? 0 : errno;
  });
}

// Exchanges the finished file with the regular file it replaces, in one step:
// the new file takes its name and the earlier one its temporary name. False,
// with nothing changed, where there is no such file or the file system cannot
// exchange names. Unlike a rename over the earlier file, the exchange neither
// frees its blocks nor starts writing the new file out.
bool swapWithEarlier(const RunState& state, const FileSlot& slot) {
  struct stat earlier {};
  if (::lstat(slot.name.c_str(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) return false;
  if (state.beforeRename != nullptr && state.beforeRename(slot.name) != 0) return false;
  return ::renameat2(AT_FDCWD, slot.tempName.c_str(), AT_FDCWD, slot.name.c_str(),
                     RENAME_EXCHANGE) == 0;
}

// Gives the closed file of the slot its name, the earlier file at the name
// held; 0 or errno.
int placeHeld(RunState& state, const FileSlot& slot) {
  const HeldSignals held;
  state.earlierFiles.hold(slot.name);
  NameStep step{slot.tempName, slot.name};
  if (FileStatus taken = takeNames(state, std::span(&step, 1)); !taken) return taken.error();
  if (step.exchanged) ::unlink(step.temp.c_str());
  return 0;
}

int renameOver(const RunState& state, const FileSlot& slot) {
  if (state.beforeRename != nullptr) {
    if (int error = state.beforeRename(slot.name)) return error;
  }
  return renameIntoPlace(slot.tempName, slot.name);
}
}  // namespace

FileStatus createFile(FileSlot& slot, std::string_view name) {
  return createInto(slot, existingName(name));
}

FileStatus createExactFile(FileSlot& slot, std::string_view name) {
  return createInto(slot, std::string(name));
}

FileStatus closeIntoPlace(RunState& state, FileSlot& slot, EarlierFile earlier) {
  FileStatus closed = closeFile(slot);
  // A slot with no new file in it (never created, or already put in place).
  if (slot.tempName.empty())
    return closed ? FileError{FileAction::kWrite, slot.name, EBADF} : closed;
  if (!slot.failed() && earlier == EarlierFile::kFreedLater && swapWithEarlier(state, slot)) {
    state.earlierFiles.remove(std::exchange(slot.tempName, {}));
    return checkFolderKept(slot.name);
  }
  if (!slot.failed()) {
    int error = 0;
    if (earlier == EarlierFile::kHeld) {
      error = placeHeld(state, slot);
    } else {
      // Where names cannot be exchanged, the earlier file is held as kHeld does.
      if (earlier == EarlierFile::kFreedLater) state.earlierFiles.hold(slot.name);
      error = renameOver(state, slot);
    }
    if (error != 0) slot.fail(FileAction::kPutInPlace, error);
  }
  if (slot.failed()) {
    removeTempFile(slot.tempName);
  } else {
    keepTempFile(slot.tempName);
  }
  slot.tempName.clear();
  if (!slot.failed()) return checkFolderKept(slot.name);
  return writeStatus(slot);
}

void discardFile(FileSlot& slot) {
  if (slot.isOpen()) {
    ::close(slot.fd);
    slot.fd = -1;
  }
  slot.writeBuffer.clear();
  removeTempFile(slot.tempName);
  slot.tempName.clear();
}

FinishedFile finishedFile(FileSlot& slot, std::string secondName) {
  return {std::exchange(slot.tempName, {}), slot.name, std::move(secondName)};
}

void discardFiles(std::span<const FinishedFile> files) {
  for (const FinishedFile& file : files) removeTempFile(file.tempName);
}

FileStatus putInPlace(RunState& state, std::span<const FinishedFile> files) {
  std::vector<std::string> secondTemps(files.size());
  auto fail = [&](FileError failure) {
    for (const std::string& temp : secondTemps) removeTempFile(temp);
    discardFiles(files);
    return FileStatus(std::move(failure));
  };
  for (const FinishedFile& file : files) {
    for (const std::string* name : {&file.name, &file.secondName}) {
      if (name->empty()) continue;
      if (FileStatus checked = checkNewName(*name); !checked) return fail(checked.failure());
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].secondName.empty() || namesFoldCase(files[i].tempName)) continue;
    FileResult<std::string> second = makeSecondName(files[i]);
    if (!second) return fail(second.failure());
    secondTemps[i] = *second;
  }
  std::vector<NameStep> steps;
  for (std::size_t i = 0; i < files.size(); ++i) {
    state.earlierFiles.hold(files[i].name);
    steps.push_back({files[i].tempName, files[i].name});
    if (files[i].secondName.empty()) continue;
    state.earlierFiles.hold(files[i].secondName);
    if (!secondTemps[i].empty()) steps.push_back({secondTemps[i], files[i].secondName});
  }
  // Until every name is given, or every one taken back, an ending waits: the
  // exit hook would remove the earlier files waiting under temporary names.
  const HeldSignals held;
  if (FileStatus taken = takeNames(state, steps); !taken) {
    // Every new file is back under its temporary name, or (no exchange)
    // already has its name.
    return fail(taken.failure());
  }
  for (const NameStep& step : steps) {
    // The earlier file that had the name: held, so removing it frees nothing yet.
    if (step.exchanged) ::unlink(step.temp.c_str());
    keepTempFile(step.temp);
  }
  return checkFolderKept(files.empty() ? std::string() : files.front().name);
}

FileStatus checkFolderKept(const std::string& name) {
  struct stat folder {};
  if (::stat(".", &folder) == 0 && folder.st_nlink == 0) {
    return FileError{FileAction::kPutInPlace, name, ENOENT};
  }
  return {};
}

void giveUpName(RunState& state, const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  state.earlierFiles.hold(name);
  ::unlink(name.c_str());
}
