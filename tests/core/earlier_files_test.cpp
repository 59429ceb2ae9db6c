#include "core/earlier_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/in_temp_dir.h"

namespace {
namespace fs = std::filesystem;

class EarlierFilesFreeing : public InTempDir {};

// The files of the scratch folder this process still holds open, replaced
// ones included ("... (deleted)").
std::vector<std::string> filesHeldHere() {
  std::vector<std::string> held;
  const std::string folder = fs::current_path().string();
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(folder + "/", 0) == 0) held.push_back(target);
  }
  return held;
}

// Writes the earlier pages and holds each, then takes their names away as a
// rename over them would.
void holdAndReplace(EarlierFiles& files, int pages) {
  for (int page = 0; page < pages; ++page) {
    std::string name = std::string(1, static_cast<char>('A' + page)) + ".htm";
    writeFile(name, "earlier page " + name);
    files.hold(name);
    ASSERT_EQ(::unlink(name.c_str()), 0);
  }
}

// Every held file is closed (so freed) once finish has returned, and none
// before the call.
TEST_F(EarlierFilesFreeing, FreeHeldClosesEveryHeldFileBeforeFinishReturns) {
  for (int pages : {1, 26}) {
    EarlierFiles files;
    holdAndReplace(files, pages);
    EXPECT_EQ(filesHeldHere().size(), static_cast<std::size_t>(pages)) << pages << " pages";
    files.freeHeld();
    EXPECT_TRUE(files.takeHeld().empty()) << "handed to the closing thread";
    files.finish();
    EXPECT_EQ(filesHeldHere(), std::vector<std::string>{}) << pages << " pages";
  }
}

// A file held after the call is not among those being closed: it stays held
// (its blocks kept) until finish, as a rename not yet made needs.
TEST_F(EarlierFilesFreeing, FilesHeldLaterStayHeldUntilFinish) {
  EarlierFiles files;
  holdAndReplace(files, 2);
  files.freeHeld();
  writeFile("quorvel.htm", "earlier index");
  files.hold("quorvel.htm");
  std::vector<int> later = files.takeHeld();
  ASSERT_EQ(later.size(), 1U);
  EXPECT_NE(::fcntl(later[0], F_GETFD), -1) << "still open";
  ::close(later[0]);
  files.finish();
  EXPECT_EQ(filesHeldHere(), std::vector<std::string>{});
}

// Nothing held: nothing started, nothing to wait for; and the destructor
// waits as finish does.
TEST_F(EarlierFilesFreeing, NothingHeldAndTheDestructorWait) {
  {
    EarlierFiles files;
    files.freeHeld();
    files.finish();
  }
  {
    EarlierFiles files;
    holdAndReplace(files, 5);
    files.freeHeld();
  }
  EXPECT_EQ(filesHeldHere(), std::vector<std::string>{});
}
}  // namespace
