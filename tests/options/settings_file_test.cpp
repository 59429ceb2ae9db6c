#include "options/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "support/settings_builder.h"

namespace {
using Bytes = std::string;

const Bytes kDefaultsFile("\x0a\0\0\0\0\0\0\0\0\0", 10);
const Bytes kMainFile("\x19\0\x02\0\x01\0\x01\0\x04\0main", 14);

class SettingsFile : public InTempDir {
 protected:
  Settings load() {
    TestRun run;
    loadSettings(run.ctx);
    EXPECT_FALSE(run.ctx.state.inputFile.isOpen());
    return run.ctx.settings;
  }
  void save(const Settings& settings) {
    TestRun run;
    run.ctx.settings = settings;
    saveSettings(run.ctx);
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
  EXPECT_FALSE(fileExists("quorvel.cfg"));
}

TEST_F(SettingsFile, DirectoryNamedLikeTheFileGivesDefaultsAndSaveStaysSilent) {
  ASSERT_EQ(::mkdir("quorvel.cfg", 0755), 0);
  EXPECT_EQ(load(), Settings{});
  save(settingsOf(25, 2, 1, 1, "main"));  // cannot be created: nothing happens
}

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
