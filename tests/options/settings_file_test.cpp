/*
 * Checks loading, saving and decoding of the settings file against exact bytes: four 16-bit words
 * of settings and one for the target's length, low byte first, then the target's characters. Each
 * load or save gets its own TestRun, so only the file carries settings from one to the next. The
 * failure tests snapshot the folder before the call and expect the same snapshot afterwards. The
 * decoding tests need no folder and pass their bytes straight to decodeSettings.
 */
#include "options/settings_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>

#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "support/settings_builder.h"

namespace {
using Bytes = std::string;

const Bytes kDefaultsFile("\x0a\0\0\0\0\0\0\0\0\0", 10);
// The words 25, 2, 1, 1 and the target length 4, then the 4 characters: 10 + 4 = 14 bytes. The
// size is given because a plain string conversion would stop at the first NUL.
const Bytes kMainFile("\x19\0\x02\0\x01\0\x01\0\x04\0main", 14);

class SettingsFile : public InTempDir {
 protected:
  // nullopt means the run goes on. The context is new each time, so the settings returned come
  // from the file or the defaults, never from an earlier save's context.
  Settings load() {
    TestRun run;
    EXPECT_EQ(loadSettings(run.ctx), std::nullopt);
    EXPECT_FALSE(run.ctx.state.inputFile.isOpen());
    return run.ctx.settings;
  }
  void save(const Settings& settings) {
    TestRun run;
    run.ctx.settings = settings;
    EXPECT_EQ(saveSettings(run.ctx), std::nullopt);
    EXPECT_FALSE(run.ctx.state.outputFile.isOpen());
  }
};

TEST_F(SettingsFile, NoFileGivesTheDefaults) {
  EXPECT_EQ(load(), Settings{});
}

TEST_F(SettingsFile, TheTwoExampleFilesReadAndWriteAsShown) {
  writeFile("quorvel.cfg", kDefaultsFile);
  EXPECT_EQ(load(), Settings{});
  writeFile("quorvel.cfg", kMainFile);
  EXPECT_EQ(load(), settingsOf(25, 2, 1, 1, "main"));

  save(Settings{});
  EXPECT_EQ(readFile("quorvel.cfg"), kDefaultsFile);
  save(settingsOf(25, 2, 1, 1, "main"));
  EXPECT_EQ(readFile("quorvel.cfg"), kMainFile);
}

TEST_F(SettingsFile, SixteenCharacterTargetRoundTrips) {
  Settings s = settingsOf(999, 0, 1, 0, "abcdefghijklmnop");
  save(s);
  EXPECT_EQ(readFile("quorvel.cfg").size(), 26U);
  EXPECT_EQ(load(), s);
}

TEST_F(SettingsFile, BytesAfterTheTargetAreNeverRead) {
  writeFile("quorvel.cfg", kMainFile + "trailing junk");
  EXPECT_EQ(load(), settingsOf(25, 2, 1, 1, "main"));
}

TEST_F(SettingsFile, UpperCaseNameFromAnotherSystemIsReadAndReplaced) {
  writeFile("QUORVEL.CFG", kMainFile);
  EXPECT_EQ(load(), settingsOf(25, 2, 1, 1, "main"));
  save(Settings{});
  EXPECT_EQ(readFile("QUORVEL.CFG"), kDefaultsFile);
  // The save goes to the name that was found; a second file in lower case would leave two settings
  // files side by side.
  EXPECT_FALSE(fileExists("quorvel.cfg"));
}

TEST_F(SettingsFile, DanglingLinkIsNoFileAndIsReplacedByTheSave) {
  ASSERT_EQ(::symlink("gone/quorvel.cfg", "quorvel.cfg"), 0);
  EXPECT_EQ(load(), Settings{});
  save(settingsOf(25, 2, 1, 1, "main"));
  // A link that survived would appear here as "-> gone/quorvel.cfg", so this expects a regular
  // file in its place and nothing else.
  EXPECT_EQ(folderContents(), (std::map<std::string, std::string>{{"quorvel.cfg", kMainFile}}));
}

// A settings file that exists but cannot be read: the run stops before the
// option screen, and nothing in the folder changes.
struct Unreadable {
  const char* name;
  std::function<bool()> prepare;  // false: cannot be set up here
  const char* line;
};

class UnreadableSettings : public SettingsFile, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableSettings, StopTheRunNamingTheFile) {
  if (!GetParam().prepare()) GTEST_SKIP() << "cannot be set up here";
  auto before = folderContents();
  TestRun run;
  EXPECT_EQ(loadSettings(run.ctx), RunOutcome::kFileFailure);
  EXPECT_FALSE(run.ctx.state.inputFile.isOpen());
  EXPECT_EQ(screenRow(run.screen.grid(), 0), GetParam().line);
  EXPECT_EQ(run.screen.grid().cursor(), (CursorPosition{1, 0}));
  EXPECT_EQ(run.console.beeps, 1);
  EXPECT_EQ(folderContents(), before);
}

// Each holds for root too: a folder and a FIFO cannot be read by anyone, and
// /proc/self/mem answers a read at offset 0 with EIO, a true read error.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableSettings,
    ::testing::Values(Unreadable{"Folder", [] { return ::mkdir("quorvel.cfg", 0755) == 0; },
                                 "Could not open quorvel.cfg: Is a directory"},
                      Unreadable{"Fifo", [] { return ::mkfifo("quorvel.cfg", 0644) == 0; },
                                 "Could not open quorvel.cfg: Invalid argument"},
                      Unreadable{"ReadError",
                                 [] {
                                   // Without a readable /proc/self/mem the case is skipped.
                                   // Opening through the link works and the read then fails, so
                                   // the message says "read" where the other cases say "open".
                                   return ::access("/proc/self/mem", R_OK) == 0 &&
                                          ::symlink("/proc/self/mem", "quorvel.cfg") == 0;
                                 },
                                 "Could not read quorvel.cfg: Input/output error"}),
    [](const auto& info) { return info.param.name; });

struct SaveFailure {
  const char* name;
  std::function<void()> prepare;
  rlim_t fileSizeLimit;
  const char* line;
};

class FailedSave : public SettingsFile, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(FailedSave, IsSaidAndLeavesTheEarlierFile) {
  // Writing past the size limit raises SIGXFSZ, which by default ends the process. With it
  // ignored, the write fails with EFBIG and the save can report that.
  std::signal(SIGXFSZ, SIG_IGN);
  GetParam().prepare();
  auto before = folderContents();
  TestRun run;
  run.ctx.settings = settingsOf(25, 2, 1, 1, "main");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit = saved;
  limit.rlim_cur = GetParam().fileSizeLimit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The limit holds for the whole process, so it is put back straight after the save, before the
  // checks below. Only the soft limit was lowered, which needs no privilege to raise again.
  PhaseResult end = saveSettings(run.ctx);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(end, RunOutcome::kFileFailure);
  EXPECT_EQ(screenRow(run.screen.grid(), 0), GetParam().line);
  EXPECT_EQ(run.console.beeps, 1);
  EXPECT_EQ(folderContents(), before);
}

// Five bytes are too few for the 14 being saved, while the earlier 10-byte file is written before
// the limit applies. The folder case has no limit, so it fails for its own reason.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedSave,
    ::testing::Values(SaveFailure{"FileTooLarge", [] { writeFile("quorvel.cfg", kDefaultsFile); },
                                  5, "Could not write quorvel.cfg: File too large"},
                      SaveFailure{"UpperCaseFileTooLarge",
                                  [] { writeFile("QUORVEL.CFG", kDefaultsFile); }, 5,
                                  "Could not write QUORVEL.CFG: File too large"},
                      SaveFailure{"Folder", [] { ::mkdir("quorvel.cfg", 0755); }, RLIM_INFINITY,
                                  "Could not create quorvel.cfg: Is a directory"}),
    [](const auto& info) { return info.param.name; });

struct Damaged {
  const char* name;
  Bytes bytes;
  Settings expected;
};

class DamagedSettings : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedSettings, NeverOverflowsNorTakesUnreadBytes) {
  Settings s = decodeSettings(std::span(
      reinterpret_cast<const std::uint8_t*>(GetParam().bytes.data()), GetParam().bytes.size()));
  EXPECT_EQ(s, GetParam().expected);
  EXPECT_LE(s.targetLength, kLinkTargetPlaces);
}

// A word counts only when both its bytes are there: one byte leaves the default selector, and
// three bytes give 25 with the second word still 0. The target is cut to the smallest of its
// stored length, the bytes present and 16: length 6 with 2 bytes gives "ab", and 65535 with 40
// bytes gives 16 characters. Numbers outside their sets are not corrected here.
INSTANTIATE_TEST_SUITE_P(
    Policy, DamagedSettings,
    ::testing::Values(
        Damaged{"Empty", Bytes(), Settings{}}, Damaged{"OneByte", Bytes("\x19", 1), Settings{}},
        Damaged{"SelectorOnly", Bytes("\x19\0", 2), settingsOf(25, 0, 0, 0, "")},
        Damaged{"HalfAWord", Bytes("\x19\0\x02", 3), settingsOf(25, 0, 0, 0, "")},
        Damaged{"FourWords", Bytes("\x19\0\x02\0\x01\0\x01\0", 8), settingsOf(25, 2, 1, 1, "")},
        Damaged{"TargetShorterThanStored", Bytes("\x0a\0\0\0\0\0\0\0\x06\0ab", 12),
                settingsOf(10, 0, 0, 0, "ab")},
        Damaged{"StoredLengthOver16", Bytes("\x0a\0\0\0\0\0\0\0\xff\xff", 10) + Bytes(40, 'x'),
                settingsOf(10, 0, 0, 0, "xxxxxxxxxxxxxxxx")},
        Damaged{"ValuesOutsideTheirSetsAreKept", Bytes("\x05\0\x07\0\x09\0\x03\0\0\0", 10),
                settingsOf(5, 7, 9, 3, "")}),
    [](const auto& info) { return info.param.name; });
}  // namespace
