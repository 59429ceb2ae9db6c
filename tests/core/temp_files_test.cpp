#include "core/temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/file_slots.h"
#include "support/in_temp_dir.h"

namespace {
using Contents = std::map<std::string, std::string>;

class TempFiles : public InTempDir {};

TEST_F(TempFiles, RemovesWhatIsRecordedAndNothingElse) {
  writeFile("kept", "k");
  writeFile(".A.htm.1-0.tmp", "half a page");
  writeFile(".B.htm.1-0.tmp", "placed meanwhile");
  ASSERT_TRUE(recordTempFile(".A.htm.1-0.tmp"));
  ASSERT_TRUE(recordTempFile(".B.htm.1-0.tmp"));
  ASSERT_TRUE(recordTempFile(".never-made"));
  forgetTempFile(".B.htm.1-0.tmp");
  removeTempFiles();
  EXPECT_EQ(folderContents(), (Contents{{".B.htm.1-0.tmp", "placed meanwhile"}, {"kept", "k"}}));
  // Removed names are forgotten: a second removal touches nothing new.
  writeFile(".A.htm.1-0.tmp", "a later file of that name");
  removeTempFiles();
  EXPECT_EQ(readFile(".A.htm.1-0.tmp"), "a later file of that name");
}

TEST_F(TempFiles, RefusesNamesTooLongAndMoreNamesThanPlaces) {
  EXPECT_FALSE(recordTempFile(std::string(kTempNameSize, 'x').c_str()));
  EXPECT_TRUE(recordTempFile(std::string(kTempNameSize - 1, 'x').c_str()));
  for (std::size_t i = 1; i < kTempFilePlaces; ++i) {
    ASSERT_TRUE(recordTempFile(std::to_string(i).c_str())) << i;
  }
  EXPECT_FALSE(recordTempFile("one too many"));
  forgetTempFile("7");
  EXPECT_TRUE(recordTempFile("one too many"));
  removeTempFiles();
  EXPECT_TRUE(recordTempFile("room again"));
  removeTempFiles();
}

TEST_F(TempFiles, EveryFileBeingWrittenIsRecordedUntilInPlace) {
  writeFile("quorvel.htm", "earlier");
  RunState state;
  FileSlot htm;
  FileSlot page;
  ASSERT_TRUE(createFile(htm, "quorvel.htm"));
  ASSERT_TRUE(createExactFile(page, "A.htm"));
  writeBytes(page, "page");
  ASSERT_TRUE(closeFile(page));
  FinishedFile finished = finishedFile(page, "a.htm");
  EXPECT_TRUE(fileExists(finished.tempName));
  EXPECT_TRUE(fileExists(htm.tempName));
  // What a signal would do now: the earlier file stays, nothing else.
  removeTempFiles();
  EXPECT_EQ(folderContents(), (Contents{{"quorvel.htm", "earlier"}}));
  ::close(htm.fd);
}

TEST_F(TempFiles, FilesInPlaceAreNoLongerRemoved) {
  RunState state;
  FileSlot slot;
  ASSERT_TRUE(createExactFile(slot, "quorvel.wrk"));
  ASSERT_TRUE(closeIntoPlace(state, slot));
  ASSERT_TRUE(createExactFile(slot, "A.htm"));
  ASSERT_TRUE(closeFile(slot));
  std::vector<FinishedFile> pages{finishedFile(slot, "a.htm")};
  ASSERT_TRUE(putInPlace(state, pages));
  removeTempFiles();
  EXPECT_EQ(folderContents(), (Contents{{"A.htm", ""}, {"a.htm", ""}, {"quorvel.wrk", ""}}));
}

// A private folder of copies (an import's) is recorded before its files and
// still goes once they are gone; a folder that holds a file not recorded stays.
TEST_F(TempFiles, ARecordedFolderGoesAfterItsFiles) {
  ASSERT_EQ(::mkdir("copy", 0700), 0);
  ASSERT_EQ(::mkdir("kept", 0700), 0);
  ASSERT_TRUE(recordTempFile("copy"));
  ASSERT_TRUE(recordTempFile("kept"));
  writeFile("copy/places.sqlite", "copy");
  writeFile("kept/notes", "not the run's");
  ASSERT_TRUE(recordTempFile("copy/places.sqlite"));
  removeTempFiles();
  EXPECT_FALSE(fileExists("copy"));
  EXPECT_TRUE(fileExists("kept/notes"));
  EXPECT_TRUE(recordTempFile("room"));  // every place was given back
  removeTempFiles();
}

// Files put in place in a folder removed meanwhile are gone with it: the run
// must not end as if its files stood.
TEST_F(TempFiles, AFolderRemovedUnderTheRunIsAFailure) {
  EXPECT_TRUE(checkFolderKept("A.htm"));
  ASSERT_EQ(::mkdir("gone", 0700), 0);
  ASSERT_EQ(::chdir("gone"), 0);
  ASSERT_EQ(::rmdir("../gone"), 0);
  FileStatus kept = checkFolderKept("A.htm");
  ASSERT_EQ(::chdir(".."), 0);
  ASSERT_FALSE(kept);
  EXPECT_EQ(failureLine(kept.failure()), "Could not put A.htm in place: No such file or directory");
}
}  // namespace
