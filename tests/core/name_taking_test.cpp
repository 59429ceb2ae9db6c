// The pages of a run and the large file take their names all together or not
// at all: a failed rename or a signal at any of the renames leaves both names
// of every page earlier or both new.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_slots.h"
#include "core/temp_files.h"
#include "support/in_temp_dir.h"
#include "support/new_pages.h"
#include "terminal/signals.h"

namespace {
using Contents = std::map<std::string, std::string>;

// What the hook does at the rename it is set for: the test's own state, as
// the seam is a plain function.
struct HookPlan {
  int at = -1;         // which rename, counted from 0
  int error = 0;       // fail it with this errno
  bool raise = false;  // or send the process SIGTERM just before it
  int calls = 0;
  std::vector<std::string> names;
};
HookPlan gPlan;

int plannedRename(std::string_view name) {
  gPlan.names.emplace_back(name);
  if (gPlan.calls++ != gPlan.at) return 0;
  if (gPlan.raise) ::kill(::getpid(), SIGTERM);
  return gPlan.error;
}

// An earlier index of two pages (A with its lower-case name a hard link, B
// with a stale b), replaced by three: C is new. Six renames, A a B b C c.
class AllOrNone : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    gPlan = HookPlan{};
    writeFile("A.htm", "earlier A");
    ASSERT_EQ(::link("A.htm", "a.htm"), 0);
    writeFile("B.htm", "earlier B");
    writeFile("b.htm", "stale b");
    writeFile("quorvel.htm", "earlier index");
    state.beforeRename = plannedRename;
  }
  std::vector<FinishedFile> writePages() { return writeNewPages(); }
  FileStatus writeIndex() {
    FileSlot slot;
    EXPECT_TRUE(createExactFile(slot, "quorvel.htm"));
    writeBytes(slot, "new index");
    return closeIntoPlace(state, slot, EarlierFile::kHeld);
  }
  // Puts the pages (or the large file) in place in a child that ends as the
  // program does on a signal, and gives how it ended.
  int inChild(bool pages) {
    pid_t child = ::fork();
    if (child == 0) {
      installSignalHandlers();
      setExitHook([]() noexcept { removeTempFiles(); });
      FileStatus placed = pages ? putInPlace(state, writePages()) : writeIndex();
      ::_exit(placed ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
  }
  RunState state;
  const Contents earlier_{{"A.htm", "earlier A"},
                          {"a.htm", "earlier A"},
                          {"B.htm", "earlier B"},
                          {"b.htm", "stale b"},
                          {"quorvel.htm", "earlier index"}};
  const Contents newPages_{{"A.htm", "new A"},
                           {"a.htm", "new A"},
                           {"B.htm", "new B"},
                           {"b.htm", "new B"},
                           {"C.htm", "new C"},
                           {"c.htm", "new C"},
                           {"quorvel.htm", "earlier index"}};
  const std::vector<std::string> renames_{"A.htm", "a.htm", "B.htm", "b.htm", "C.htm", "c.htm"};
};

class AtEachRename : public AllOrNone, public ::testing::WithParamInterface<int> {};

TEST_P(AtEachRename, FailedRenameGivesEveryNameBack) {
  gPlan.at = GetParam();
  gPlan.error = EIO;
  FileStatus placed = putInPlace(state, writePages());
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.failure().name, renames_[static_cast<std::size_t>(GetParam())]);
  EXPECT_EQ(placed.error(), EIO);
  EXPECT_EQ(folderContents(), earlier_);
  EXPECT_EQ(gPlan.names,
            std::vector<std::string>(renames_.begin(), renames_.begin() + GetParam() + 1));
}

// The signal comes while the names are taken and ends the run once every
// one is: the exit hook then finds nothing of the run's to remove.
TEST_P(AtEachRename, SignalWaitsForTheLastName) {
  gPlan.at = GetParam();
  gPlan.raise = true;
  EXPECT_EQ(inChild(true), 128 + SIGTERM);
  EXPECT_EQ(folderContents(), newPages_);
}

INSTANTIATE_TEST_SUITE_P(Positions, AtEachRename, ::testing::Range(0, 6));

TEST_F(AllOrNone, EveryNameTakenHoldsEachEarlierFileOnce) {
  ASSERT_TRUE(putInPlace(state, writePages()));
  EXPECT_EQ(folderContents(), newPages_);
  EXPECT_EQ(gPlan.names, renames_);
  std::vector<int> held = state.earlierFiles.takeHeld();
  EXPECT_EQ(held.size(), 3U);  // earlier A (both names), earlier B, stale b
  for (int fd : held) ::close(fd);
}

TEST_F(AllOrNone, FailedRenameOfTheLargeFileKeepsTheEarlierOne) {
  gPlan.at = 0;
  gPlan.error = EIO;
  FileStatus placed = writeIndex();
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.error(), EIO);
  EXPECT_EQ(placed.failure().name, "quorvel.htm");
  EXPECT_EQ(folderContents(), earlier_);
}

TEST_F(AllOrNone, SignalAtTheLargeFilesRenameEndsWithTheNewOne) {
  gPlan.at = 0;
  gPlan.raise = true;
  EXPECT_EQ(inChild(false), 128 + SIGTERM);
  Contents expected = earlier_;
  expected["quorvel.htm"] = "new index";
  EXPECT_EQ(folderContents(), expected);
}

// A file system that cannot exchange names: the pages are renamed over the
// earlier ones, in the same order, and the earlier ones are still held.
TEST_F(AllOrNone, WithoutExchangesThePagesAreRenamedOver) {
  gPlan.at = 0;
  gPlan.error = EINVAL;
  ASSERT_TRUE(putInPlace(state, writePages()));
  EXPECT_EQ(folderContents(), newPages_);
  std::vector<int> held = state.earlierFiles.takeHeld();
  EXPECT_EQ(held.size(), 3U);
  for (int fd : held) ::close(fd);
}

// With no earlier index at all, a failure removes the names already given.
TEST_F(AllOrNone, FailureInAFreshFolderLeavesItEmpty) {
  for (const char* name : {"A.htm", "a.htm", "B.htm", "b.htm", "quorvel.htm"}) ::unlink(name);
  gPlan.at = 4;
  gPlan.error = ENOSPC;
  FileStatus placed = putInPlace(state, writePages());
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.failure().name, "C.htm");
  EXPECT_EQ(folderContents(), Contents{});
}

// A rename that fails is said as what it is, whichever way the file takes its
// name: not as a failed write or create, which would send the user looking
// for a full disk or a folder in the way.
struct RenameCase {
  const char* label;
  EarlierFile earlier;  // how a file alone is put in place
  bool pages;           // or the pages, with putInPlace
  const char* line;
};

class SaidAsPutInPlace : public AllOrNone, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(SaidAsPutInPlace, FailedRenameNamesTheFileThatCouldNotTakeItsName) {
  const RenameCase& c = GetParam();
  gPlan.at = 0;
  gPlan.error = EACCES;
  FileStatus placed;
  if (c.pages) {
    placed = putInPlace(state, writePages());
  } else {
    FileSlot slot;
    ASSERT_TRUE(createExactFile(slot, "quorvel.htm"));
    writeBytes(slot, "new index");
    placed = closeIntoPlace(state, slot, c.earlier);
  }
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.failure().action, FileAction::kPutInPlace);
  EXPECT_EQ(failureLine(placed.failure()), c.line);
  EXPECT_EQ(folderContents(), earlier_);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SaidAsPutInPlace,
    ::testing::Values(RenameCase{"pages", EarlierFile::kFreedNow, true,
                                 "Could not put A.htm in place: Permission denied"},
                      RenameCase{"renamedOver", EarlierFile::kFreedNow, false,
                                 "Could not put quorvel.htm in place: Permission denied"},
                      RenameCase{"exchanged", EarlierFile::kHeld, false,
                                 "Could not put quorvel.htm in place: Permission denied"}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return info.param.label; });
}  // namespace
