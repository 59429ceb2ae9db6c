/*
 * Checks how slots open, read, write, discard and rename files, using real files on disk. Most
 * tests follow one path: createFile or createExactFile opens a slot on a temporary name,
 * writeBytes fills it, and closeIntoPlace gives it the final name; putInPlace does the last step
 * for several finished pages together. The folder's contents are then compared as a whole, so a
 * file that should not be there fails a test as surely as a wrong one. Earlier files that were
 * replaced gather in the fixture's RunState, and a test settles them with finish or takes their
 * descriptors with takeHeld and closes them itself.
 */
#include "core/file_slots.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/temp_files.h"
#include "support/in_temp_dir.h"
#include "support/new_pages.h"

namespace {
using Contents = std::map<std::string, std::string>;

class FileSlots : public InTempDir {
 protected:
  // GoogleTest builds a new fixture object for each test, so earlier files held in one test do not
  // turn up in another's takeHeld.
  RunState state;
};

TEST_F(FileSlots, FindFileSizeFindsRegularFilesRegardlessOfCase) {
  writeFile("QUORVEL.HTL", "<abc\n");
  auto size = findFileSize("quorvel.htl");
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(*size, 5U);
  // The answer is the name as it stands on disk, not the spelling that was asked for.
  EXPECT_EQ(findFileName("quorvel.htl").value_or(""), "QUORVEL.HTL");
}

TEST_F(FileSlots, ExactNameIsPreferredAmongSeveral) {
  // The size tells which file was chosen: the exact name holds 11 bytes, both variants hold 6.
  writeFile("WRK.WRK", "upper\n");
  writeFile("wrk.wrk", "lower case\n");
  writeFile("Wrk.Wrk", "mixed\n");
  EXPECT_EQ(*findFileSize("wrk.wrk"), 11U);
}

TEST_F(FileSlots, FindFileSizeIgnoresDirectoriesAndMissingFiles) {
  // The folder has the very name asked for, yet the lookup must report ENOENT, just as for a name
  // that is absent.
  ASSERT_EQ(::mkdir("wrk.wrk", 0755), 0);
  EXPECT_EQ(findFileSize("wrk.wrk").error(), ENOENT);
  EXPECT_EQ(findFileSize("absent").error(), ENOENT);
}

// The files the program only reads. Root opens a 0444 file for writing as
// well, so the descriptor's access mode is what shows a read-write open.
class ReadOnlyInputs : public FileSlots, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReadOnlyInputs, AreOpenedForReadingOnly) {
  const char* name = GetParam();
  writeFile(name, "<x\n");
  // The mode is set after the write, because a user other than root could no longer write the file
  // once it is 0444.
  ASSERT_EQ(::chmod(name, 0444), 0);
  FileSlot slot;
  ASSERT_TRUE(openFile(slot, name));
  int flags = ::fcntl(slot.fd, F_GETFL);
  ASSERT_GE(flags, 0);
  // F_GETFL also returns status flags, so O_ACCMODE masks out all but the access mode before the
  // comparison.
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
  std::uint8_t bytes[8];
  EXPECT_EQ(*readBytes(slot, bytes), 3U);
  EXPECT_TRUE(closeFile(slot));
  EXPECT_FALSE(slot.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Names, ReadOnlyInputs,
                         ::testing::Values("quorvel.cfg", "quorvel.htl", "wrk.wrk"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // quorvel.cfg becomes quorvel_cfg.
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

TEST_F(FileSlots, FailedOpenLeavesASlotOnWhichEverythingDoesNothing) {
  FileSlot slot;
  FileStatus opened = openFile(slot, "absent");
  EXPECT_EQ(opened.error(), ENOENT);
  EXPECT_EQ(opened.failure().action, FileAction::kOpen);
  EXPECT_EQ(opened.failure().name, "absent");
  std::uint8_t bytes[4] = {1, 2, 3, 4};
  // On a slot that did not open, a read is a success of zero bytes rather than a second error, and
  // closing succeeds too. The failure is reported once, by openFile.
  EXPECT_EQ(*readBytes(slot, bytes), 0U);
  writeBytes(slot, "ignored");
  EXPECT_TRUE(closeFile(slot));
  EXPECT_FALSE(fileExists("absent"));
}

TEST_F(FileSlots, FifoNamedLikeTheDataFileDoesNotHang) {
  // A plain open of a FIFO for reading blocks until some process opens it for writing. Nothing
  // does here, so an open that waits would stall the whole test program instead of failing this
  // test.
  ASSERT_EQ(::mkfifo("quorvel.htl", 0644), 0);
  FileSlot slot;
  EXPECT_FALSE(openFile(slot, "quorvel.htl"));
}

TEST_F(FileSlots, NewFileTakesItsNameOnlyWhenPutInPlace) {
  writeFile("quorvel.htm", "old");
  FileSlot slot;
  ASSERT_TRUE(createFile(slot, "quorvel.htm"));
  writeBytes(slot, "new");
  // Closing first gets the bytes onto disk under the temporary name, so old and new content can be
  // read side by side. closeIntoPlace must then still work on a slot that is already closed.
  ASSERT_TRUE(closeFile(slot));
  EXPECT_EQ(readFile("quorvel.htm"), "old");
  EXPECT_EQ(readFile(slot.tempName), "new");
  // The first 13 characters are a dot, the 11 of the final name and another dot; what follows
  // varies and is not checked.
  EXPECT_EQ(slot.tempName.substr(0, 13), ".quorvel.htm.");
  ASSERT_TRUE(closeIntoPlace(state, slot));
  EXPECT_EQ(folderContents(), (Contents{{"quorvel.htm", "new"}}));
}

TEST_F(FileSlots, CaseVariantIsReplacedOnlyWhereTheNameMayVary) {
  writeFile("QUORVEL.CFG", "old settings");
  writeFile("QUORVEL.WRK", "someone else's");
  FileSlot slot;
  // createFile settles on the existing QUORVEL.CFG and replaces that file, while createExactFile
  // below keeps the given spelling and so makes quorvel.wrk beside QUORVEL.WRK. The same slot
  // serves again once closeIntoPlace is done with it.
  ASSERT_TRUE(createFile(slot, "quorvel.cfg"));
  writeBytes(slot, "new settings");
  ASSERT_TRUE(closeIntoPlace(state, slot));
  ASSERT_TRUE(createExactFile(slot, "quorvel.wrk"));
  writeBytes(slot, "work");
  ASSERT_TRUE(closeIntoPlace(state, slot));
  EXPECT_EQ(folderContents(), (Contents{{"QUORVEL.CFG", "new settings"},
                                        {"QUORVEL.WRK", "someone else's"},
                                        {"quorvel.wrk", "work"}}));
}

TEST_F(FileSlots, FailedWriteLeavesTheEarlierFileAndNoTemporary) {
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with EFBIG instead, which is the error expected below.
  std::signal(SIGXFSZ, SIG_IGN);
  writeFile("A.htm", "earlier page");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so an unprivileged process can raise it again afterwards. The
  // 5000 bytes written below cannot fit in 1000.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  FileSlot slot;
  // Results are kept and asserted only after the limit is restored: a fatal assertion returns from
  // the test at once and would leave the low limit to every later test in the process.
  FileStatus created = createExactFile(slot, "A.htm");
  writeBytes(slot, std::string(5000, 'x'));
  FileStatus placed = closeIntoPlace(state, slot);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(created);
  ASSERT_FALSE(placed);
  // The result of writeBytes is not looked at; the slot remembers the failure, and closeIntoPlace
  // reports it under the final name, not the temporary one.
  EXPECT_EQ(slot.failure()->error, EFBIG);
  EXPECT_EQ(placed.error(), EFBIG);
  EXPECT_EQ(placed.failure().action, FileAction::kWrite);
  EXPECT_EQ(placed.failure().name, "A.htm");
  EXPECT_EQ(folderContents(), (Contents{{"A.htm", "earlier page"}}));
}

TEST_F(FileSlots, DiscardedFileLeavesNothing) {
  writeFile("quorvel.wrk", "earlier");
  FileSlot slot;
  ASSERT_TRUE(createExactFile(slot, "quorvel.wrk"));
  writeBytes(slot, "half a work fi");
  discardFile(slot);
  EXPECT_FALSE(slot.isOpen());
  EXPECT_EQ(folderContents(), (Contents{{"quorvel.wrk", "earlier"}}));
}

// What already stands at the name, and what the folder holds after the new
// file took it: a link elsewhere is replaced, and what it led to is untouched.
struct Replaced {
  const char* name;
  // Runs in the test's folder before the new file is created, so it sets up whatever stands at
  // A.htm.
  std::function<void()> prepare;
  Contents after;
};

// Each case with the earlier file freed at once and freed later, once the
// run waits for it: the folder ends the same.
class ReplacedName : public FileSlots,
                     public ::testing::WithParamInterface<std::tuple<Replaced, EarlierFile>> {};

TEST_P(ReplacedName, NewFileTakesTheNameAndNothingElseChanges) {
  const auto& [replaced, earlier] = GetParam();
  replaced.prepare();
  FileSlot slot;
  ASSERT_TRUE(createExactFile(slot, "A.htm"));
  writeBytes(slot, "new page");
  ASSERT_TRUE(closeIntoPlace(state, slot, earlier));
  // An empty temporary name means the slot no longer has a file of its own to put in place or
  // remove.
  EXPECT_TRUE(slot.tempName.empty());
  // With kFreedLater the earlier file still stands under the temporary name until finish returns,
  // so the folder may be compared only after it.
  state.earlierFiles.finish();
  struct stat info {};
  // lstat does not follow links, so a symbolic link left at A.htm would show as a link here, where
  // stat would report the regular file behind it.
  ASSERT_EQ(::lstat("A.htm", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(folderContents(), replaced.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplacedName,
    ::testing::Combine(
        ::testing::Values(Replaced{"Nothing", [] {}, {{"A.htm", "new page"}}},
                          Replaced{"SymbolicLinkToAFileElsewhere",
                                   [] {
                                     writeFile("outside.txt", "not a page");
                                     ASSERT_EQ(::symlink("outside.txt", "A.htm"), 0);
                                   },
                                   {{"A.htm", "new page"}, {"outside.txt", "not a page"}}},
                          Replaced{"DanglingSymbolicLink",
                                   [] { ASSERT_EQ(::symlink("gone/x", "A.htm"), 0); },
                                   {{"A.htm", "new page"}}},
                          Replaced{"HardLinkedBackup",
                                   [] {
                                     writeFile("A.htm", "earlier page");
                                     // Both names share one inode, so writing into A.htm instead
                                     // of renaming over it would change backup.htm as well.
                                     ASSERT_EQ(::link("A.htm", "backup.htm"), 0);
                                   },
                                   {{"A.htm", "new page"}, {"backup.htm", "earlier page"}}},
                          Replaced{"EarlierFile",
                                   [] { writeFile("A.htm", "earlier page"); },
                                   {{"A.htm", "new page"}}}),
        ::testing::Values(EarlierFile::kFreedNow, EarlierFile::kFreedLater, EarlierFile::kHeld)),
    [](const auto& info) {
      EarlierFile earlier = std::get<1>(info.param);
      // Joins both parameters into one name, such as HardLinkedBackupFreedLater; the five
      // situations and three ways of freeing give 15 tests.
      return std::string(std::get<0>(info.param).name) +
             (earlier == EarlierFile::kFreedNow     ? "FreedNow"
              : earlier == EarlierFile::kFreedLater ? "FreedLater"
                                                    : "Held");
    });

// What a held descriptor refers to: the file's content and how many names it
// still has.
struct HeldFile {
  std::string content;
  nlink_t names = 0;
  bool operator==(const HeldFile&) const = default;
};

// Takes over the descriptors and closes each one after reading it. Content is read through
// /proc/self/fd, which reaches the file even when it has no name left. The result is sorted by
// content, so callers need not know the order in which files were held.
std::vector<HeldFile> heldFiles(std::vector<int> fds) {
  std::vector<HeldFile> files;
  for (int fd : fds) {
    struct stat info {};
    EXPECT_EQ(::fstat(fd, &info), 0);
    files.push_back({readFile("/proc/self/fd/" + std::to_string(fd)), info.st_nlink});
    ::close(fd);
  }
  std::sort(files.begin(), files.end(),
            [](const HeldFile& a, const HeldFile& b) { return a.content < b.content; });
  return files;
}

// A held earlier file keeps its blocks after it lost its name, until the run
// gives it up: the rename over it does not wait for them to be freed.
TEST_F(FileSlots, HeldEarlierFileOutlivesItsName) {
  writeFile("quorvel.htm", "earlier index");
  FileSlot slot;
  ASSERT_TRUE(createExactFile(slot, "quorvel.htm"));
  writeBytes(slot, "new index");
  ASSERT_TRUE(closeIntoPlace(state, slot, EarlierFile::kHeld));
  EXPECT_EQ(heldFiles(state.earlierFiles.takeHeld()),
            (std::vector<HeldFile>{{"earlier index", 0}}));
  // takeHeld hands the descriptors over, so a second call finds none.
  EXPECT_TRUE(state.earlierFiles.takeHeld().empty());
}

// Holding reads nothing, so a page nobody may read is held all the same. No
// mode stops root, so as root the hold is made by a child that is nobody.
TEST_F(FileSlots, UnreadableEarlierFileIsHeld) {
  writeFile("quorvel.htm", "earlier index");
  ASSERT_EQ(::chmod("quorvel.htm", 0), 0);
  // Uses an EarlierFiles of its own, so the same check can run here or in the forked child, which
  // reports only through its exit status.
  auto holds = [] {
    EarlierFiles files;
    files.hold("quorvel.htm");
    std::vector<int> held = files.takeHeld();
    for (int fd : held) ::close(fd);
    return held.size() == 1;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(holds());
    return;
  }
  // The child runs as a different user and needs search permission on the folder to reach the file
  // at all.
  ASSERT_EQ(::chmod(".", 0755), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because after setuid the process no longer has the right to
    // change it. Status 3 tells a failed change of user from a failed hold, which is 1. _exit
    // skips the exit handlers and buffered output the child inherited from the test program.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    ::_exit(holds() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileSlots, NoEarlierFileOrAFailedWriteHoldsNothing) {
  FileSlot fresh;
  ASSERT_TRUE(createExactFile(fresh, "quorvel.htm"));
  ASSERT_TRUE(closeIntoPlace(state, fresh, EarlierFile::kHeld));
  EXPECT_TRUE(state.earlierFiles.takeHeld().empty());
  FileSlot failed;
  ASSERT_TRUE(createExactFile(failed, "quorvel.htm"));
  // Marks the slot as failed, as a full disk would, without needing one. closeIntoPlace must then
  // refuse before it holds or replaces anything.
  failed.fail(FileAction::kWrite, ENOSPC);
  EXPECT_FALSE(closeIntoPlace(state, failed, EarlierFile::kHeld));
  EXPECT_TRUE(state.earlierFiles.takeHeld().empty());
  // The empty file is the one from the first slot, to which nothing was written.
  EXPECT_EQ(folderContents(), (Contents{{"quorvel.htm", ""}}));
}

// The earlier file waits under the new one's temporary name, still recorded,
// until the run has removed it: an ending before then removes it too, and
// each finished removal gives its record back.
TEST_F(FileSlots, EarlierFilesFreedLaterLeaveNothingAndKeepNoRecord) {
  // Twice as many rounds as there are places, so places that were not given back would run out
  // before the loop ends.
  constexpr std::size_t kRuns = 2 * kTempFilePlaces;
  for (std::size_t run = 0; run < kRuns; ++run) {
    writeFile("quorvel.wrk", "earlier work file");
    FileSlot slot;
    ASSERT_TRUE(createExactFile(slot, "quorvel.wrk")) << "run " << run;
    writeBytes(slot, "work file");
    ASSERT_TRUE(closeIntoPlace(state, slot, EarlierFile::kFreedLater));
    // In the last round the removal done at an ending comes before finish, which must then cope
    // with an earlier file that is already gone.
    if (run + 1 == kRuns) removeTempFiles();
    state.earlierFiles.finish();
    EXPECT_EQ(folderContents(), (Contents{{"quorvel.wrk", "work file"}})) << "run " << run;
  }
}

struct ModeCase {
  const char* name;
  int earlierMode;  // -1: no earlier file
  mode_t umask;
  // A new file gets 0666 less the umask: 022 gives 0644 and 077 gives 0600. A replaced file's bits
  // win over the umask, so 0664 stays 0664 even under 077.
  mode_t expected;
};

class NewFileMode : public FileSlots, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(NewFileMode, KeepsTheReplacedFilesBitsOrFollowsTheUmask) {
  if (GetParam().earlierMode >= 0) {
    writeFile("quorvel.cfg", "old");
    ASSERT_EQ(::chmod("quorvel.cfg", static_cast<mode_t>(GetParam().earlierMode)), 0);
  }
  mode_t savedMask = ::umask(GetParam().umask);
  FileSlot slot;
  // The umask belongs to the whole process, so the outcome is kept and asserted only after the old
  // mask is back.
  bool placed = createFile(slot, "quorvel.cfg") && closeIntoPlace(state, slot);
  ::umask(savedMask);
  ASSERT_TRUE(placed);
  struct stat info {};
  ASSERT_EQ(::stat("quorvel.cfg", &info), 0);
  // Drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, NewFileMode,
                         ::testing::Values(ModeCase{"NewUnderUmask022", -1, 022, 0644},
                                           ModeCase{"NewUnderUmask077", -1, 077, 0600},
                                           ModeCase{"ReplacedReadOnly", 0444, 022, 0444},
                                           ModeCase{"ReplacedGroupWritable", 0664, 077, 0664}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FileSlots, WritesArriveInOrderAcrossBufferBoundaries) {
  FileSlot slot;
  ASSERT_TRUE(createFile(slot, "out"));
  std::string expected;
  // Pieces grow from 2 to 6 bytes and come to 108890 bytes in all, so they end at varying offsets.
  // As every number differs, a lost, repeated or swapped piece changes the result.
  for (int i = 0; i < 20000; ++i) {
    std::string piece = std::to_string(i) + ",";
    writeBytes(slot, piece);
    expected += piece;
  }
  EXPECT_TRUE(closeIntoPlace(state, slot));
  EXPECT_FALSE(slot.failed());
  EXPECT_EQ(readFile("out"), expected);
}

// Three pages written as a run writes them: each closed under its temporary
// name and kept for putting in place together.
class PlacedTogether : public FileSlots {
 protected:
  // Sets up three situations: A.htm and a.htm are two names of one file, b.htm stands without a
  // B.htm, and page C has no earlier file under either name.
  void SetUp() override {
    FileSlots::SetUp();
    writeFile("A.htm", "earlier A");
    ASSERT_EQ(::link("A.htm", "a.htm"), 0);
    writeFile("b.htm", "stale b");
  }
  std::vector<FinishedFile> writePages() { return writeNewPages(); }
  // Must match what SetUp writes; tests in which no page takes its name compare the folder with
  // it.
  const Contents earlier_{{"A.htm", "earlier A"}, {"a.htm", "earlier A"}, {"b.htm", "stale b"}};
};

TEST_F(PlacedTogether, EveryPageTakesBothNamesAsOneFile) {
  std::vector<FinishedFile> pages = writePages();
  ASSERT_TRUE(putInPlace(state, pages));
  EXPECT_EQ(folderContents(), (Contents{{"A.htm", "new A"},
                                        {"a.htm", "new A"},
                                        {"B.htm", "new B"},
                                        {"b.htm", "new B"},
                                        {"C.htm", "new C"},
                                        {"c.htm", "new C"}}));
  for (const char* name : {"A.htm", "B.htm", "C.htm"}) {
    std::string second = name;
    // Adding 0x20 turns an ASCII capital into its small letter: A is 0x41 and a is 0x61.
    second[0] = static_cast<char>(second[0] + 0x20);
    struct stat upper {};
    struct stat lower {};
    ASSERT_EQ(::stat(name, &upper), 0);
    ASSERT_EQ(::stat(second.c_str(), &lower), 0);
    // Equal inode numbers show two names of one file; two copies with the same text would pass the
    // content check above but not this one.
    EXPECT_EQ(upper.st_ino, lower.st_ino) << name;
  }
}

// Each earlier page is held once, however many of its names are replaced; a
// file outside the run (a folder's symbolic link's target) is not.
TEST_F(PlacedTogether, EarlierPagesAreHeldOnceEach) {
  writeFile("outside.txt", "not a page");
  // If holding followed this link, the content of outside.txt would appear as a third entry below.
  ASSERT_EQ(::symlink("outside.txt", "c.htm"), 0);
  std::vector<FinishedFile> pages = writePages();
  ASSERT_TRUE(putInPlace(state, pages));
  EXPECT_EQ(heldFiles(state.earlierFiles.takeHeld()),
            (std::vector<HeldFile>{{"earlier A", 0}, {"stale b", 0}}));
}

// Under a low limit on open files, holding leaves room for what the run
// still opens (the settings file): it holds fewer earlier pages instead.
TEST_F(PlacedTogether, HoldingLeavesDescriptorsFreeUnderALowLimit) {
  // The pages are written before the limit drops, so only putInPlace has to manage with few
  // descriptors.
  std::vector<FinishedFile> pages = writePages();
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  // Every number up to the highest open descriptor taken, so that the next
  // ones opened are the highest.
  int highest = 2;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  }
  std::vector<int> gaps;
  // dup returns the lowest free number, so repeating it fills the gaps. With 0, 1, 2 and 5 open it
  // gives 3 and 4, which are kept, then 6, which ends the loop and is closed again as the first
  // free number.
  int lowestFree = ::dup(0);
  while (lowestFree >= 0 && lowestFree < highest) {
    gaps.push_back(lowestFree);
    lowestFree = ::dup(0);
  }
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  constexpr int kFreeAfter = 16;
  rlimit low = before;
  // The limit is one above the highest number allowed. If the lowest free number is 6, the limit
  // is 23 and numbers 6 to 22 are free: 17 in all, which is 16 to remain open to the run and one
  // for a held page.
  low.rlim_cur = static_cast<rlim_t>(lowestFree + kFreeAfter + 1);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  FileStatus placed = putInPlace(state, pages);
  std::vector<int> opened;
  // Counts the free descriptors while the earlier pages are still held; taking and closing those
  // first would hide how many they use.
  for (int i = 0; i < kFreeAfter; ++i) {
    int fd = ::open(".", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    opened.push_back(fd);
  }
  for (int fd : opened) ::close(fd);
  std::vector<int> held = state.earlierFiles.takeHeld();
  for (int fd : held) ::close(fd);
  for (int fd : gaps) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_TRUE(placed);
  EXPECT_EQ(opened.size(), static_cast<std::size_t>(kFreeAfter));
  // Two earlier files could be held, earlier A and stale b, but only one fits beside the 16 kept
  // free. Placing the pages still succeeds.
  EXPECT_EQ(held.size(), 1U);
}

TEST_F(PlacedTogether, OneNameThatCannotTakeItsPageReplacesNone) {
  std::vector<FinishedFile> pages = writePages();
  // The folder appears only after the pages are written, so the obstacle is met by putInPlace and
  // not when the files are created.
  ASSERT_EQ(::mkdir("c.htm", 0755), 0);
  FileStatus placed = putInPlace(state, pages);
  ASSERT_FALSE(placed);
  // The failure carries the name that was blocked, here the second name of page C, and not the
  // page's first name.
  EXPECT_EQ(placed.failure().name, "c.htm");
  EXPECT_EQ(placed.failure().action, FileAction::kCreate);
  EXPECT_EQ(placed.error(), EISDIR);
  Contents expected = earlier_;
  expected["c.htm"] = "<folder>";
  EXPECT_EQ(folderContents(), expected);
}

TEST_F(PlacedTogether, DiscardedPagesLeaveTheEarlierOnes) {
  std::vector<FinishedFile> pages = writePages();
  discardFiles(pages);
  EXPECT_EQ(folderContents(), earlier_);
}

TEST_F(FileSlots, FolderCannotBeOpenedNorTakeANewFile) {
  ASSERT_EQ(::mkdir("A.htm", 0755), 0);
  FileSlot slot;
  EXPECT_EQ(openFile(slot, "A.htm").error(), EISDIR);
  // The folder is noticed when the file is created, before any bytes are written for a name that
  // could not be taken.
  EXPECT_EQ(createExactFile(slot, "A.htm").error(), EISDIR);
  EXPECT_EQ(checkNewName("A.htm").error(), EISDIR);
  // checkNewName only asks: B.htm is free to use, and the comparison below shows that the check
  // did not create it.
  EXPECT_TRUE(checkNewName("B.htm"));
  EXPECT_EQ(folderContents(), (Contents{{"A.htm", "<folder>"}}));
}
}  // namespace

namespace {
TEST_F(FileSlots, OpenReadsTheFileWhoseSizeWasFound) {
  // The folder has the exact name and the file only a case variant. Lookup and open must both pass
  // over the folder and agree on WRK.WRK, or the size found would belong to something other than
  // what is read.
  ASSERT_EQ(::mkdir("wrk.wrk", 0755), 0);
  writeFile("WRK.WRK", "sorted\n");
  EXPECT_EQ(*findFileSize("wrk.wrk"), 7U);
  FileSlot slot;
  ASSERT_TRUE(openFile(slot, "wrk.wrk"));
  EXPECT_EQ(slot.name, "WRK.WRK");
  closeRead(slot);
}
}  // namespace
