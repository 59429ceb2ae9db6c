// Earlier files that a run's new outputs replaced, freed off the run's path
// and always within the run. Freeing a large file's blocks can take long (a
// file system that discards freed blocks waits for the disk), so a replaced
// file is either swapped to the new file's temporary name and removed on a
// thread of its own, or held open while its name is given to the new file,
// and closed (freed) later on a thread of its own, which the run waits for
// before it ends.
#pragma once

#include <string>
#include <thread>
#include <vector>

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

  // Opens the regular file at name, if there is one and it is not held yet,
  // and keeps it open: a rename over name then drops the name only, and the
  // file is freed when it is closed. Where it cannot be opened it is freed by
  // the rename, as it would be without this.
  void hold(const std::string& name) noexcept;

  // Hands over the descriptors of the held files, for the caller to close.
  std::vector<int> takeHeld() noexcept;

  // Closes the files held so far on a thread of its own (here when none can
  // start), so that their blocks are freed while the run goes on; finish
  // waits for it. Files held later stay held until finish or the next call.
  void freeHeld() noexcept;

  // Waits until the files given to remove are gone and those given to
  // freeHeld are closed, forgets their names and closes the files still held.
  void finish() noexcept;

 private:
  std::string name_;
  std::thread remover_;
  std::vector<int> held_;
  std::thread closer_;
};
