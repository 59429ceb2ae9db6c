#include "core/leftover_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_temp_dir.h"

namespace {
struct NameCase {
  const char* name;
  bool own;
  long pid;
};

TEST(LeftoverFiles, KnowTheProgramsOwnTemporaryNames) {
  const NameCase kCases[] = {
      {".A.htm.1234-0.tmp", true, 1234},
      {".z.htm.7-12.tmp", true, 7},
      {".quorvel.wrk.99-0.tmp", true, 99},
      {".QUORVEL.CFG.99-0.tmp", true, 99},  // the name found in another case
      {".quorvel.htm.5-1.tmp", true, 5},
      {".wrk.wrk.5-1.tmp", true, 5},
      {".wrk.wrk.runs.5-0.tmp", true, 5},  // a batch sort's spilled runs
      {".AB.htm.5-1.tmp", false, 0},       // not a letter page
      {".1.htm.5-1.tmp", false, 0},
      {"A.htm.5-1.tmp", false, 0},  // not hidden
      {".A.htm.5-1.bak", false, 0},
      {".A.htm.5.tmp", false, 0},  // no attempt number
      {".A.htm.x5-1.tmp", false, 0},
      {".A.htm.-1.tmp", false, 0},
      {".A.htm.0-0.tmp", false, 0},      // no process has id 0
      {".notes.txt.5-1.tmp", false, 0},  // someone else's pattern
      {".A.htm.12345678901-0.tmp", false, 0},
  };
  for (const NameCase& c : kCases) {
    long pid = 0;
    EXPECT_EQ(isOwnTempName(c.name, pid), c.own) << c.name;
    if (c.own) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

// The id of a process that has ended.
long goneProcess() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

class LeftoverRemoval : public InTempDir {};

TEST_F(LeftoverRemoval, RemovesOnlyTheFilesOfEndedRuns) {
  const std::string gone = std::to_string(goneProcess());
  const std::string alive = std::to_string(::getppid());
  writeFile(".A.htm." + gone + "-0.tmp", "old page");
  writeFile(".a.htm." + gone + "-1.tmp", "old page");
  writeFile(".quorvel.wrk." + gone + "-0.tmp", "old work file");
  writeFile(".B.htm." + alive + "-0.tmp", "a live import or run");
  writeFile(".notes." + gone + "-0.tmp", "not ours");
  writeFile("A.htm", "the published page");
  ASSERT_EQ(::symlink("A.htm", (".C.htm." + gone + "-0.tmp").c_str()), 0);
  ASSERT_EQ(::mkdir((".D.htm." + gone + "-0.tmp").c_str(), 0700), 0);

  EXPECT_EQ(removeLeftoverTempFiles(), 3u);
  EXPECT_FALSE(fileExists(".A.htm." + gone + "-0.tmp"));
  EXPECT_FALSE(fileExists(".a.htm." + gone + "-1.tmp"));
  EXPECT_FALSE(fileExists(".quorvel.wrk." + gone + "-0.tmp"));
  EXPECT_TRUE(fileExists(".B.htm." + alive + "-0.tmp"));
  EXPECT_TRUE(fileExists(".notes." + gone + "-0.tmp"));
  EXPECT_EQ(readFile("A.htm"), "the published page");
  struct stat info {};
  EXPECT_EQ(::lstat((".C.htm." + gone + "-0.tmp").c_str(), &info), 0);  // a symlink stays
  EXPECT_EQ(::lstat((".D.htm." + gone + "-0.tmp").c_str(), &info), 0);  // so does a folder
}

// Another user's file is not this run's to judge (CI runs as root: the file
// is given to nobody).
TEST_F(LeftoverRemoval, LeavesAnotherUsersFile) {
  const std::string name = ".A.htm." + std::to_string(goneProcess()) + "-0.tmp";
  writeFile(name, "someone else's");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
    EXPECT_EQ(removeLeftoverTempFiles(), 0u);
    EXPECT_TRUE(fileExists(name));
  } else {
    EXPECT_EQ(removeLeftoverTempFiles(), 1u);  // one's own is removed
  }
}
}  // namespace
