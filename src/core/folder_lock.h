// One run per folder: an advisory lock on the folder, held from the start of a
// run to its end, so that two runs never write each other's files.
#pragma once

#include <string_view>

// Said on standard error by a run that finds the lock taken.
inline constexpr std::string_view kFolderInUse =
    "another quorvel run is using this folder; wait until it has ended.";

class FolderLock {
 public:
  enum class Result {
    kTaken,             // held until this object goes
    kHeldByAnotherRun,  // another process holds it
    kUnavailable,       // the folder cannot be locked here (run without the lock)
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on folder without waiting. The descriptor is closed on
  // exec, so the user's shell and the programs it starts do not hold it.
  Result take(const char* folder = ".");

 private:
  int fd_ = -1;
};
