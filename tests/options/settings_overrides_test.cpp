/*
 * Checks that overrides replace just the stored settings they name, and which texts are accepted
 * as a link target. Whole Settings values are compared in the tables, so a change to a setting
 * that was not named fails too.
 */
#include "options/settings_overrides.h"

#include <gtest/gtest.h>

#include <string>

#include "support/settings_builder.h"

namespace {
struct OverrideCase {
  const char* name;
  SettingsOverrides overrides;
  Settings expected;
};

// Every flag is on here, so an override that turns one off shows in the result.
const Settings kStored = settingsOf(25, 2, 1, 1, "main");

class Overrides : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(Overrides, ReplaceOnlyWhatTheyName) {
  EXPECT_EQ(overridden(kStored, GetParam().overrides), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, Overrides,
    ::testing::Values(
        OverrideCase{"None", {}, kStored},
        OverrideCase{"LargeFile", {.letterPages = false}, settingsOf(25, 2, 0, 1, "main")},
        OverrideCase{"AsIsBar", {.fullBar = false}, settingsOf(25, 2, 1, 0, "main")},
        OverrideCase{"NoCompress", {.compress = false}, settingsOf(25, 0, 1, 1, "main")},
        OverrideCase{"Target", {.target = "_blank"}, settingsOf(25, 2, 1, 1, "_blank")},
        OverrideCase{"NoTarget", {.target = ""}, settingsOf(25, 2, 1, 1, "")},
        OverrideCase{"Bottom", {.bottomSelector = 999}, settingsOf(999, 2, 1, 1, "main")},
        OverrideCase{"All",
                     {.letterPages = false,
                      .fullBar = false,
                      .compress = false,
                      .target = "x",
                      .bottomSelector = 10},
                     settingsOf(10, 0, 0, 0, "x")}),
    [](const auto& info) { return info.param.name; });

// Turning compression on stores 2 and the other two flags store 1, whatever was there before (7, 3
// and 9). The selector 5000 is not named, so it stays.
TEST(Overrides, SetTheDamagedValuesOfAStoredFileToValidOnes) {
  Settings damaged = settingsOf(5000, 7, 3, 9, "t");
  EXPECT_EQ(overridden(damaged, {.letterPages = true, .fullBar = true, .compress = true}),
            settingsOf(5000, 2, 1, 1, "t"));
}

TEST(Overrides, AShorterTargetLeavesNoCharacterOfTheLongerOne) {
  Settings s = overridden(settingsOf(10, 0, 1, 0, "abcdefghijklmnop"), {.target = "xy"});
  EXPECT_EQ(s.target(), "xy");
  // Index 2 is the first place after "xy" and held 'c' before.
  EXPECT_EQ(s.linkTarget[2], 0);
}

struct TargetCase {
  std::string text;
  bool valid;
};

class LinkTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(LinkTargets, AreWhatTheOptionScreenTakes) {
  EXPECT_EQ(isLinkTarget(GetParam().text), GetParam().valid) << GetParam().text;
}

// Sixteen characters pass and seventeen do not. Bytes from 0x7f up pass, while space, tab and NUL
// do not. The NUL case states its length of 4, as otherwise the string would be just "nul".
INSTANTIATE_TEST_SUITE_P(
    Texts, LinkTargets,
    ::testing::Values(TargetCase{"", true}, TargetCase{"main", true},
                      TargetCase{"!\"~\x7f\x80\xff", true}, TargetCase{"sixteen_chars_ok", true},
                      TargetCase{"seventeen_chars_x", false}, TargetCase{"two words", false},
                      TargetCase{"tab\there", false}, TargetCase{std::string("nul\0", 4), false}));
}  // namespace
