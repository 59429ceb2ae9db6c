#include "core/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/file_names.h"
#include "core/letters.h"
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

bool createInto(RunState& state, FileSlot& slot, std::string name) {
  slot.reset(std::move(name));
  if (int refusal = refusesFile(slot.name)) {
    state.lastError = refusal;
    return false;
  }
  struct stat replaced {};
  bool replacesRegularFile =
      ::lstat(slot.name.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
  int fd = -1;
  int error = makeTemp(slot.name, slot.tempName, [&fd](const std::string& temp) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? errno : 0;
  });
  if (error != 0) {
    state.lastError = error;
    return false;
  }
  if (replacesRegularFile) {
    // Best effort: only root may give a file to another owner, and some file
    // systems keep neither.
    if (replaced.st_uid != ::geteuid() || replaced.st_gid != ::getegid()) {
      [[maybe_unused]] int ignored = ::fchown(fd, replaced.st_uid, replaced.st_gid);
    }
    ::fchmod(fd, replaced.st_mode & 0777);
  }
  slot.fd = fd;
  slot.writeOutAsWritten = replacesRegularFile;
  state.lastError = 0;
  return true;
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
bool swapWithEarlier(const FileSlot& slot) {
  struct stat earlier {};
  if (::lstat(slot.name.c_str(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) return false;
  return ::renameat2(AT_FDCWD, slot.tempName.c_str(), AT_FDCWD, slot.name.c_str(),
                     RENAME_EXCHANGE) == 0;
}
}  // namespace

bool createFile(RunState& state, FileSlot& slot, std::string_view name) {
  return createInto(state, slot, existingName(name));
}

bool createExactFile(RunState& state, FileSlot& slot, std::string_view name) {
  return createInto(state, slot, std::string(name));
}

bool closeIntoPlace(RunState& state, FileSlot& slot, EarlierFile earlier) {
  closeFile(state, slot);
  if (slot.tempName.empty()) return false;
  if (slot.writeError == 0 && earlier == EarlierFile::kFreedLater && swapWithEarlier(slot)) {
    state.earlierFiles.remove(std::exchange(slot.tempName, {}));
    state.lastError = 0;
    return true;
  }
  // Where names cannot be exchanged, the earlier file is held as kHeld does.
  if (slot.writeError == 0 && earlier != EarlierFile::kFreedNow) state.earlierFiles.hold(slot.name);
  if (slot.writeError == 0 && ::rename(slot.tempName.c_str(), slot.name.c_str()) != 0) {
    slot.writeError = errno;
  }
  if (slot.writeError != 0) ::unlink(slot.tempName.c_str());
  forgetTempFile(slot.tempName.c_str());
  slot.tempName.clear();
  state.lastError = slot.writeError;
  return slot.writeError == 0;
}

void discardFile(RunState& state, FileSlot& slot) {
  if (slot.isOpen()) {
    ::close(slot.fd);
    slot.fd = -1;
  }
  slot.writeBuffer.clear();
  removeTemp(slot.tempName);
  slot.tempName.clear();
  state.lastError = 0;
}

FinishedFile finishedFile(FileSlot& slot, std::string secondName) {
  return {std::exchange(slot.tempName, {}), slot.name, std::move(secondName)};
}

void discardFiles(std::span<const FinishedFile> files) {
  for (const FinishedFile& file : files) removeTemp(file.tempName);
}

bool putInPlace(RunState& state, std::span<const FinishedFile> files, std::string& failedName) {
  std::vector<std::string> secondTemps(files.size());
  auto fail = [&](const std::string& name, int error) {
    for (const std::string& temp : secondTemps) removeTemp(temp);
    discardFiles(files);
    failedName = name;
    state.lastError = error;
    return false;
  };
  for (const FinishedFile& file : files) {
    for (const std::string* name : {&file.name, &file.secondName}) {
      if (name->empty()) continue;
      if (int refusal = refusesFile(*name)) return fail(*name, refusal);
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i].secondName.empty() || namesFoldCase(files[i].tempName)) continue;
    if (int error = makeSecondName(files[i], secondTemps[i]))
      return fail(files[i].secondName, error);
  }
  for (const FinishedFile& file : files) {
    state.earlierFiles.hold(file.name);
    if (!file.secondName.empty()) state.earlierFiles.hold(file.secondName);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(files[i].tempName.c_str(), files[i].name.c_str()) != 0) {
      return fail(files[i].name, errno);
    }
    forgetTempFile(files[i].tempName.c_str());
    if (secondTemps[i].empty()) continue;
    if (::rename(secondTemps[i].c_str(), files[i].secondName.c_str()) != 0) {
      return fail(files[i].secondName, errno);
    }
    forgetTempFile(secondTemps[i].c_str());
    secondTemps[i].clear();
  }
  state.lastError = 0;
  return true;
}

void giveUpName(RunState& state, const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  state.earlierFiles.hold(name);
  ::unlink(name.c_str());
}
