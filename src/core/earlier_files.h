// Earlier files that a run's new outputs replaced, removed on a thread of
// their own. Freeing a large file's blocks can take long (a file system that
// discards freed blocks waits for the disk), so a replaced file is swapped to
// the new file's temporary name and removed from there off the run's path.
#pragma once

#include <string>
#include <thread>

class EarlierFiles {
 public:
  EarlierFiles() = default;
  EarlierFiles(EarlierFiles&& other) noexcept;
  EarlierFiles& operator=(EarlierFiles&&) = delete;
  ~EarlierFiles();

  // Removes the file at tempName, a recorded temporary file of the run, on a
  // thread of its own (on this one when none can start). It stays recorded
  // until finish, so that an ending before then removes it too.
  void remove(std::string tempName) noexcept;

  // Waits until the files given to remove are gone, and forgets their names.
  void finish() noexcept;

 private:
  std::string name_;
  std::thread remover_;
};
