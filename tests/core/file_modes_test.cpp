// A new file belongs to the user who runs the program and keeps the earlier
// file's mode and group only when that file was the same user's; while it is
// written, nobody else can open it. CI runs as root: another user's earlier
// file is given to nobody.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "core/file_slots.h"
#include "support/in_temp_dir.h"

namespace {
constexpr uid_t kNobody = 65534;

struct ModeCase {
  const char* name;
  int earlierMode;       // -1: no earlier file
  bool earlierOfNobody;  // the earlier file is another user's
  mode_t umask;
  mode_t expected;
};

class OwnerAndMode : public InTempDir, public ::testing::WithParamInterface<ModeCase> {
 protected:
  RunState state;
};

// Every output the same way, the pages put in place together and the others
// one by one.
TEST_P(OwnerAndMode, FollowTheEarlierFileOnlyWhenItWasTheUsersOwn) {
  const ModeCase& c = GetParam();
  if (c.earlierOfNobody && ::geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
  const char* names[] = {"A.htm", "quorvel.htm", "quorvel.cfg"};
  for (const char* name : names) {
    if (c.earlierMode < 0) continue;
    writeFile(name, "earlier");
    ASSERT_EQ(::chmod(name, static_cast<mode_t>(c.earlierMode)), 0);
    if (c.earlierOfNobody) {
      ASSERT_EQ(::chown(name, kNobody, kNobody), 0);
    }
  }
  mode_t saved = ::umask(c.umask);
  FileSlot slot;
  std::vector<FinishedFile> page;
  bool placed = createExactFile(slot, "A.htm") && closeFile(slot);
  page.push_back(finishedFile(slot));
  placed = placed && putInPlace(state, page);
  placed = placed && createExactFile(slot, "quorvel.htm") &&
           closeIntoPlace(state, slot, EarlierFile::kHeld);
  placed = placed && createFile(slot, "quorvel.cfg") && closeIntoPlace(state, slot);
  ::umask(saved);
  ASSERT_TRUE(placed);
  for (const char* name : names) {
    struct stat info {};
    ASSERT_EQ(::stat(name, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected) << name;
    EXPECT_EQ(info.st_uid, ::geteuid()) << name;
    EXPECT_EQ(info.st_gid, ::getegid()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnerAndMode,
    ::testing::Values(ModeCase{"NewUnderUmask022", -1, false, 022, 0644},
                      ModeCase{"NewUnderUmask077", -1, false, 077, 0600},
                      ModeCase{"OwnPrivateUnderUmask022", 0600, false, 022, 0600},
                      ModeCase{"OwnWideUnderUmask077", 0666, false, 077, 0666},
                      ModeCase{"OwnReadOnly", 0444, false, 022, 0444},
                      // Planted by another user, writable by all: nothing passes on.
                      ModeCase{"NobodysWideUnderUmask022", 0666, true, 022, 0644},
                      ModeCase{"NobodysWideUnderUmask077", 0666, true, 077, 0600},
                      ModeCase{"NobodysPrivateUnderUmask022", 0600, true, 022, 0644}),
    [](const auto& info) { return info.param.name; });

// However wide the final mode, the file is 0600 until it is complete.
TEST_F(OwnerAndMode, TemporaryFileIsPrivateWhileWritten) {
  writeFile("A.htm", "earlier");
  ASSERT_EQ(::chmod("A.htm", 0666), 0);
  mode_t saved = ::umask(0);
  FileSlot slot;
  ASSERT_TRUE(createExactFile(slot, "A.htm"));
  ::umask(saved);
  writeBytes(slot, std::string(200000, 'x'));
  struct stat info {};
  ASSERT_EQ(::stat(slot.tempName.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600U);
  ASSERT_TRUE(closeIntoPlace(state, slot));
  ASSERT_EQ(::stat("A.htm", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666U);
}

// The group of the user's own earlier file is kept (root may give any).
TEST_F(OwnerAndMode, OwnEarlierFilesGroupIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file a group of one's choice needs root";
  writeFile("quorvel.htm", "earlier");
  ASSERT_EQ(::chown("quorvel.htm", ::geteuid(), kNobody), 0);
  FileSlot slot;
  ASSERT_TRUE(createExactFile(slot, "quorvel.htm"));
  ASSERT_TRUE(closeIntoPlace(state, slot, EarlierFile::kHeld));
  struct stat info {};
  ASSERT_EQ(::stat("quorvel.htm", &info), 0);
  EXPECT_EQ(info.st_gid, kNobody);
}
}  // namespace
