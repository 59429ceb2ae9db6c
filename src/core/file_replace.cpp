#include "core/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/file_modes.h"
#include "core/file_names.h"
#include "core/held_signals.h"
#include "core/letters.h"
#include "core/name_taking.h"
#include "core/slot_io.h"
#include "core/temp_files.h"

namespace {
// A leftover of an earlier run with the same process id can hold a name; the
// next attempt takes the next number.
constexpr unsigned kTempNameAttempts = 100;

// ".A.htm.1234-0.tmp": hidden, beside the file it becomes, and never a name
// the program reads.
std::string tempNameFor(std::string_view name, unsigned attempt) {
  std::string temp = ".";
  temp.append(name)
      .append(".")
      .append(std::to_string(::getpid()))
      .append("-")
      .append(std::to_string(attempt))
      .append(".tmp");
  return temp;
}

// Makes a new temporary file for name with make(temp), which returns 0 or
// errno. The name is recorded before the file exists, so that an ending at
// any moment finds it.
template <class Make>
int makeTemp(std::string_view name, std::string& temp, Make make) {
  for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string candidate = tempNameFor(name, attempt);
    if (!recordTempFile(candidate.c_str()))
      return candidate.size() >= kTempNameSize ? ENAMETOOLONG : EMFILE;
    int error = make(candidate);
    if (error == 0) {
      temp = std::move(candidate);
      return 0;
    }
    forgetTempFile(candidate.c_str());
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

void removeTemp(const std::string& temp) {
  if (temp.empty()) return;
  ::unlink(temp.c_str());
  forgetTempFile(temp.c_str());
}

FileStatus createInto(FileSlot& slot, std::string name) {
  slot.reset(std::move(name));
  if (FileStatus checked = checkNewName(slot.name); !checked) return checked;
  struct stat replaced {};
  bool replacesRegularFile =
      ::lstat(slot.name.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
  const NewFileMode mode = newFileModeFor(slot.name);
  int fd = -1;
  int error = makeTemp(slot.name, slot.tempName, [&fd](const std::string& temp) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kTempFileMode);
    return fd < 0 ? errno : 0;
  });
  if (error != 0) return FileError{FileAction::kCreate, slot.name, error};
  struct stat made {};
  if (mode.keepGroup && ::fstat(fd, &made) == 0 && made.st_gid != mode.group) {
    // Best effort: a user may give a file only to a group of their own.
    [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), mode.group);
  }
  slot.fd = fd;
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
int makeSecondName(const FinishedFile& file, std::string& temp) {
  return makeTemp(file.secondName, temp, [&file](const std::string& candidate) {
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
// held; 0 or the failure.
int placeHeld(RunState& state, const FileSlot& slot) {
  const HeldSignals held;
  state.earlierFiles.hold(slot.name);
  NameStep step{slot.tempName, slot.name};
  std::size_t failedAt = 0;
  if (int error = takeNames(state, std::span(&step, 1), failedAt)) return error;
  if (step.exchanged) ::unlink(step.temp.c_str());
  return 0;
}

int renameOver(const RunState& state, const FileSlot& slot) {
  if (state.beforeRename != nullptr) {
    if (int error = state.beforeRename(slot.name)) return error;
  }
  return ::rename(slot.tempName.c_str(), slot.name.c_str()) == 0 ? 0 : errno;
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
    return {};
  }
  if (!slot.failed()) {
    if (earlier == EarlierFile::kHeld) {
      slot.writeError = placeHeld(state, slot);
    } else {
      // Where names cannot be exchanged, the earlier file is held as kHeld does.
      if (earlier == EarlierFile::kFreedLater) state.earlierFiles.hold(slot.name);
      slot.writeError = renameOver(state, slot);
    }
  }
  if (slot.failed()) ::unlink(slot.tempName.c_str());
  forgetTempFile(slot.tempName.c_str());
  slot.tempName.clear();
  return writeStatus(slot);
}

void discardFile(FileSlot& slot) {
  if (slot.isOpen()) {
    ::close(slot.fd);
    slot.fd = -1;
  }
  slot.writeBuffer.clear();
  removeTemp(slot.tempName);
  slot.tempName.clear();
}

FinishedFile finishedFile(FileSlot& slot, std::string secondName) {
  return {std::exchange(slot.tempName, {}), slot.name, std::move(secondName)};
}

void discardFiles(std::span<const FinishedFile> files) {
  for (const FinishedFile& file : files) removeTemp(file.tempName);
}

FileStatus putInPlace(RunState& state, std::span<const FinishedFile> files) {
  std::vector<std::string> secondTemps(files.size());
  auto fail = [&](const std::string& name, int error) {
    for (const std::string& temp : secondTemps) removeTemp(temp);
    discardFiles(files);
    return FileStatus(FileError{FileAction::kCreate, name, error});
  };
  for (const FinishedFile& file : files) {
    for (const std::string* name : {&file.name, &file.secondName}) {
      if (name->empty()) continue;
      if (FileStatus checked = checkNewName(*name); !checked) return fail(*name, checked.error());
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].secondName.empty() || namesFoldCase(files[i].tempName)) continue;
    if (int error = makeSecondName(files[i], secondTemps[i]))
      return fail(files[i].secondName, error);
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
  std::size_t failedAt = 0;
  if (int error = takeNames(state, steps, failedAt)) {
    // Every new file is back under its temporary name, or (no exchange)
    // already has its name.
    return fail(steps[failedAt].name, error);
  }
  for (const NameStep& step : steps) {
    // The earlier file that had the name: held, so removing it frees nothing yet.
    if (step.exchanged) ::unlink(step.temp.c_str());
    forgetTempFile(step.temp.c_str());
  }
  return {};
}

void giveUpName(RunState& state, const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  state.earlierFiles.hold(name);
  ::unlink(name.c_str());
}
