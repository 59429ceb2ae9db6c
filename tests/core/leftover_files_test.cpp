#include "core/leftover_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/temp_file.h"
#include "support/in_temp_dir.h"

namespace {
struct NameCase {
  const char* name;
  bool own;
  long pid;
};

// The pages of an index in another alphabet are swept as the letter pages A
// to Z are.
TEST(LeftoverFiles, KnowThePagesOfEveryAlphabet) {
  const NameCase kCases[] = {
      {".symbols.htm.12-0.tmp", true, 12},
      {".others.htm.12-3.tmp", true, 12},
      {".\xC3\x85.htm.12-0.tmp", true, 12},      // Å.htm
      {".\xD0\x91.htm.12-0.tmp", true, 12},      // Б.htm
      {".\xE3\x81\x82.htm.12-0.tmp", true, 12},  // あ.htm
      {".index.htm.12-0.tmp", false, 0},         // a page of someone else's
      {".\xC3\x85.html.12-0.tmp", false, 0},
      {".\xC3\x85/x.htm.12-0.tmp", false, 0},
      {".\xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6.htm.1-0.tmp",
       false, 0},  // too long for a letter
  };
  for (const NameCase& c : kCases) {
    long pid = 0;
    EXPECT_EQ(isOwnTempName(c.name, pid), c.own) << c.name;
    if (c.own) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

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

// A killed run is told by its file's lock, not by its process id: an id that
// names a live process here may be a killed run's of another process id
// namespace (a container), and a live writer holds its file locked.
TEST_F(LeftoverRemoval, RemovesOnlyTheFilesNoLiveWriterHolds) {
  const std::string gone = std::to_string(goneProcess());
  const std::string alive = std::to_string(::getppid());
  writeFile(".A.htm." + gone + "-0.tmp", "old page");
  writeFile(".a.htm." + gone + "-1.tmp", "old page");
  writeFile(".quorvel.wrk." + gone + "-0.tmp", "old work file");
  writeFile(".B.htm." + alive + "-0.tmp", "a killed run's, its id reused");
  writeFile(".quorvel.htl." + alive + "-0.tmp", "a live import");
  writeFile(".notes." + gone + "-0.tmp", "not ours");
  writeFile("A.htm", "the published page");
  ASSERT_EQ(::symlink("A.htm", (".C.htm." + gone + "-0.tmp").c_str()), 0);
  ASSERT_EQ(::mkdir((".D.htm." + gone + "-0.tmp").c_str(), 0700), 0);
  const int live = ::open((".quorvel.htl." + alive + "-0.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  EXPECT_EQ(removeLeftoverTempFiles(), 4u);
  ::close(live);
  EXPECT_FALSE(fileExists(".A.htm." + gone + "-0.tmp"));
  EXPECT_FALSE(fileExists(".a.htm." + gone + "-1.tmp"));
  EXPECT_FALSE(fileExists(".quorvel.wrk." + gone + "-0.tmp"));
  EXPECT_FALSE(fileExists(".B.htm." + alive + "-0.tmp"));
  EXPECT_TRUE(fileExists(".quorvel.htl." + alive + "-0.tmp"));
  EXPECT_TRUE(fileExists(".notes." + gone + "-0.tmp"));
  EXPECT_EQ(readFile("A.htm"), "the published page");
  struct stat info {};
  EXPECT_EQ(::lstat((".C.htm." + gone + "-0.tmp").c_str(), &info), 0);  // a symlink stays
  EXPECT_EQ(::lstat((".D.htm." + gone + "-0.tmp").c_str(), &info), 0);  // so does a folder
}

// A temporary file the program makes is held locked while it is open.
TEST_F(LeftoverRemoval, KeepsTheFileOfALiveWriter) {
  FileResult<TempFile> made = createTempFile("out.htl", TempAccess::kWrite, TempForm::kNamed);
  ASSERT_TRUE(made);
  EXPECT_TRUE(tempFileInUse(made->tempName.c_str()));
  ::close(made->fd);
  EXPECT_FALSE(tempFileInUse(made->tempName.c_str()));
  removeTempFile(made->tempName);
}

// An import's -o sweeps the temporary files of its own name in its folder, a
// long name's by the beginning its temporary keeps.
TEST_F(LeftoverRemoval, SweepsAnOutputsOwnLeftoversInItsFolder) {
  const std::string gone = std::to_string(goneProcess());
  ASSERT_EQ(::mkdir("out", 0700), 0);
  const std::string longName(250, 'n');
  writeFile("out/.links.htl." + gone + "-0.tmp", "killed import");
  writeFile("out/.other.htl." + gone + "-0.tmp", "another name's");
  const std::string ownLong = tempNameFor("out/" + longName, 0);
  const std::string killedLong =
      ownLong.substr(0, ownLong.rfind('.', ownLong.size() - 5)) + "." + gone + "-3.tmp";
  writeFile(ownLong, "this import's own");
  writeFile(killedLong, "killed import of a long name");
  EXPECT_EQ(removeLeftoverTempFilesOf("out/links.htl"), 1u);
  EXPECT_TRUE(fileExists("out/.other.htl." + gone + "-0.tmp"));
  EXPECT_EQ(removeLeftoverTempFilesOf("out/" + longName), 1u);
  EXPECT_FALSE(fileExists(killedLong));
  EXPECT_TRUE(fileExists(ownLong));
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
