/*
 * Checks that a folder lock keeps a second run out of the same folder, using real locks in a
 * temporary folder. Each test takes locks through FolderLock objects and reads the result; leaving
 * the scope gives the lock back. The last test looks the lock's descriptor up in /proc/self/fd.
 */
#include "core/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/in_temp_dir.h"

namespace {
class FolderLockTest : public InTempDir {};

// The process's descriptors open on the current folder.
std::vector<int> descriptorsOnThisFolder() {
  std::vector<int> found;
  const std::filesystem::path here = std::filesystem::current_path();
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A descriptor may be gone by the time its link is read; the error then yields an empty path,
    // which matches nothing.
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == here) {
      found.push_back(std::stoi(entry.path().filename().string()));
    }
  }
  return found;
}

TEST_F(FolderLockTest, ASecondRunInTheFolderIsRefusedUntilTheFirstEnds) {
  {
    FolderLock first;
    ASSERT_EQ(first.take(), FolderLock::Result::kTaken);
    FolderLock second;
    // Refused even within one process, because an flock belongs to the open file description and
    // each take opens the folder anew.
    EXPECT_EQ(second.take(), FolderLock::Result::kHeldByAnotherRun);
    // A lock taken by another tool on the folder counts the same.
    int other = ::open(".", O_RDONLY | O_DIRECTORY);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
  }
  FolderLock after;
  EXPECT_EQ(after.take(), FolderLock::Result::kTaken);
}

TEST_F(FolderLockTest, ALockOnAnotherFolderDoesNotStandInTheWay) {
  std::filesystem::create_directory("other");
  FolderLock here;
  ASSERT_EQ(here.take(), FolderLock::Result::kTaken);
  FolderLock there;
  EXPECT_EQ(there.take("other"), FolderLock::Result::kTaken);
}

TEST_F(FolderLockTest, AFolderThatCannotBeOpenedIsNoLockAtAll) {
  FolderLock lock;
  EXPECT_EQ(lock.take("no-such-folder"), FolderLock::Result::kUnavailable);
}

TEST_F(FolderLockTest, TheDescriptorIsClosedOnExecAndNeverAStandardOne) {
  // With standard input closed, the folder would be opened as descriptor 0.
  int savedInput = ::dup(STDIN_FILENO);
  ::close(STDIN_FILENO);
  FolderLock lock;
  FolderLock::Result result = lock.take();
  // Listed before dup2 restores standard input, which would close a lock held at 0 and hide it.
  // The assertions wait too, as a failed one returns early.
  std::vector<int> held = descriptorsOnThisFolder();
  ::dup2(savedInput, STDIN_FILENO);
  ::close(savedInput);
  ASSERT_EQ(result, FolderLock::Result::kTaken);
  ASSERT_EQ(held.size(), 1U);
  EXPECT_GT(held[0], STDERR_FILENO);
  EXPECT_NE(::fcntl(held[0], F_GETFD) & FD_CLOEXEC, 0);
}
}  // namespace
