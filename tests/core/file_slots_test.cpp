#include "core/file_slots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "support/in_temp_dir.h"

namespace {
class FileSlots : public InTempDir {
 protected:
  RunState state;
};

TEST_F(FileSlots, FindFileSizeFindsRegularFilesRegardlessOfCase) {
  writeFile("QUORVEL.HTL", "<abc\n");
  auto size = findFileSize(state, "quorvel.htl");
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, 5U);
  EXPECT_EQ(state.lastError, 0);
  EXPECT_EQ(findFileName("quorvel.htl").value_or(""), "QUORVEL.HTL");
}

TEST_F(FileSlots, ExactNameIsPreferredAmongSeveral) {
  writeFile("WRK.WRK", "upper\n");
  writeFile("wrk.wrk", "lower case\n");
  writeFile("Wrk.Wrk", "mixed\n");
  EXPECT_EQ(findFileSize(state, "wrk.wrk").value_or(0), 11U);
}

TEST_F(FileSlots, FindFileSizeIgnoresDirectoriesAndMissingFiles) {
  ASSERT_EQ(::mkdir("wrk.wrk", 0755), 0);
  EXPECT_FALSE(findFileSize(state, "wrk.wrk").has_value());
  EXPECT_EQ(state.lastError, ENOENT);
  EXPECT_FALSE(findFileSize(state, "absent").has_value());
}

// The files the program only reads. Root opens a 0444 file for writing as
// well, so the descriptor's access mode is what shows a read-write open.
class ReadOnlyInputs : public FileSlots, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadOnlyInputs, AreOpenedForReadingOnly) {
  const char* name = GetParam();
  writeFile(name, "<x\n");
  ASSERT_EQ(::chmod(name, 0444), 0);
  FileSlot slot;
  ASSERT_TRUE(openFile(state, slot, name));
  int flags = ::fcntl(slot.fd, F_GETFL);
  ASSERT_GE(flags, 0);
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
  std::uint8_t bytes[8];
  EXPECT_EQ(readBytes(state, slot, bytes), 3U);
  closeFile(state, slot);
  EXPECT_FALSE(slot.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Names, ReadOnlyInputs,
                         ::testing::Values("quorvel.cfg", "quorvel.htl", "wrk.wrk"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

TEST_F(FileSlots, FailedOpenLeavesASlotOnWhichEverythingDoesNothing) {
  FileSlot slot;
  EXPECT_FALSE(openFile(state, slot, "absent"));
  EXPECT_EQ(state.lastError, ENOENT);
  std::uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(readBytes(state, slot, bytes), 0U);
  writeBytes(state, slot, "ignored");
  closeFile(state, slot);
  EXPECT_FALSE(fileExists("absent"));
}

TEST_F(FileSlots, DirectoryCannotBeOpenedOrCreated) {
  ASSERT_EQ(::mkdir("quorvel.htl", 0755), 0);
  FileSlot slot;
  EXPECT_FALSE(openFile(state, slot, "quorvel.htl"));
  EXPECT_EQ(state.lastError, EISDIR);
  EXPECT_FALSE(createFile(state, slot, "quorvel.htl"));
  EXPECT_GT(state.lastError, 0);
}

TEST_F(FileSlots, FifoNamedLikeTheDataFileDoesNotHang) {
  ASSERT_EQ(::mkfifo("quorvel.htl", 0644), 0);
  FileSlot slot;
  EXPECT_FALSE(openFile(state, slot, "quorvel.htl"));
}

TEST_F(FileSlots, CreateCutsAnExistingFileAndReplacesItsCaseVariant) {
  writeFile("QUORVEL.WRK", "old content");
  FileSlot slot;
  ASSERT_TRUE(createFile(state, slot, "quorvel.wrk"));
  EXPECT_EQ(readFile("QUORVEL.WRK"), "");
  writeBytes(state, slot, "new");
  closeFile(state, slot);
  EXPECT_EQ(readFile("QUORVEL.WRK"), "new");
  EXPECT_FALSE(fileExists("quorvel.wrk"));
}

TEST_F(FileSlots, WritesArriveInOrderAcrossBufferBoundaries) {
  FileSlot slot;
  ASSERT_TRUE(createFile(state, slot, "out"));
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    std::string piece = std::to_string(i) + ",";
    writeBytes(state, slot, piece);
    expected += piece;
  }
  closeFile(state, slot);
  EXPECT_EQ(slot.writeError, 0);
  EXPECT_EQ(readFile("out"), expected);
}

TEST_F(FileSlots, SecondNameIsTheSameFileAndReplacesAnOldOne) {
  writeFile("a.htm", "stale page");
  FileSlot slot;
  ASSERT_TRUE(createExactFile(state, slot, "A.htm"));
  ASSERT_TRUE(addFileName(state, slot, "a.htm"));
  writeBytes(state, slot, "page");
  closeFile(state, slot);
  EXPECT_EQ(readFile("a.htm"), "page");
  struct stat upper {
  }, lower{};
  ASSERT_EQ(::stat("A.htm", &upper), 0);
  ASSERT_EQ(::stat("a.htm", &lower), 0);
  EXPECT_EQ(upper.st_ino, lower.st_ino);

  // A later run truncates the shared file once; both names show the new page.
  ASSERT_TRUE(createExactFile(state, slot, "A.htm"));
  ASSERT_TRUE(addFileName(state, slot, "a.htm"));
  writeBytes(state, slot, "new");
  closeFile(state, slot);
  EXPECT_EQ(readFile("a.htm"), "new");
}
}  // namespace

namespace {
TEST_F(FileSlots, OpenReadsTheFileWhoseSizeWasFound) {
  ASSERT_EQ(::mkdir("wrk.wrk", 0755), 0);
  writeFile("WRK.WRK", "sorted\n");
  EXPECT_EQ(findFileSize(state, "wrk.wrk").value_or(0), 7U);
  FileSlot slot;
  ASSERT_TRUE(openFile(state, slot, "wrk.wrk"));
  EXPECT_EQ(slot.name, "WRK.WRK");
  closeFile(state, slot);
}
}  // namespace
