/*
 * Checks matchNamedReference, which gets the text after an ampersand and says how much of it is a
 * reference and what it stands for. Chosen cases test the rules for semicolons, letter case and
 * prefixes. The last test walks through both tables and looks up each name in them, so it needs no
 * second list of names.
 */
#include "import/named_references.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "import/reference_table_lower.h"
#include "import/reference_table_upper.h"

namespace {
struct MatchCase {
  const char* name;
  const char* text;  // what follows the '&'
  // A match's length counts from here, without the '&' but with the semicolon if it was taken:
  // "copy;" gives 5, "copy 2024" gives 4.
  std::optional<NamedReference> reference;
};

class NamedReferenceMatches : public ::testing::TestWithParam<MatchCase> {};

// The code points of the HTML standard's list.
TEST_P(NamedReferenceMatches, AsTheHtmlStandardReadsThem) {
  const MatchCase& c = GetParam();
  std::optional<NamedReference> found = matchNamedReference(c.text);
  // Must be an ASSERT: it leaves the test when only one side has a value, and the lines below read
  // both.
  ASSERT_EQ(found.has_value(), c.reference.has_value());
  if (!found) return;
  EXPECT_EQ(found->length, c.reference->length);
  EXPECT_EQ(found->withSemicolon, c.reference->withSemicolon);
  EXPECT_EQ(found->codePoints, c.reference->codePoints);
}

// A whole name wins over a shorter legacy one: "notin;" matches all 6 bytes, while "notit;" is no
// name and falls back to "not" with 3. A second code point of 0 means that there is only one.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedReferenceMatches,
    ::testing::Values(
        MatchCase{"TwoCodePoints", "NotEqualTilde;x", NamedReference{14, true, {0x2242, 0x338}}},
        MatchCase{"Colon", "colon;", NamedReference{6, true, {0x3A, 0}}},
        MatchCase{"Tab", "Tab;", NamedReference{4, true, {0x9, 0}}},
        MatchCase{"NewLine", "NewLine;", NamedReference{8, true, {0xA, 0}}},
        MatchCase{"NewerValueThanHtml4", "lang;", NamedReference{5, true, {0x27E8, 0}}},
        MatchCase{"FirstName", "AElig;", NamedReference{6, true, {0xC6, 0}}},
        MatchCase{"LastName", "zwnj;", NamedReference{5, true, {0x200C, 0}}},
        MatchCase{"LongestName", "CounterClockwiseContourIntegral;",
                  NamedReference{32, true, {0x2233, 0}}},
        MatchCase{"PastTheLongestName", "CounterClockwiseContourIntegrals;", std::nullopt},
        MatchCase{"UpperCaseLegacy", "AMP", NamedReference{3, false, {0x26, 0}}},
        MatchCase{"LegacyWithItsSemicolon", "copy;", NamedReference{5, true, {0xA9, 0}}},
        MatchCase{"LegacyBeforeText", "copy 2024", NamedReference{4, false, {0xA9, 0}}},
        MatchCase{"LongestLegacyPrefix", "notit;", NamedReference{3, false, {0xAC, 0}}},
        MatchCase{"WholeNameBeatsLegacyPrefix", "notin;", NamedReference{6, true, {0x2209, 0}}},
        MatchCase{"LegacyWithDigits", "frac12x", NamedReference{6, false, {0xBD, 0}}},
        MatchCase{"NoLegacyPrefix", "frac1", std::nullopt},
        MatchCase{"NewerNameNeedsItsSemicolon", "colon", std::nullopt},
        MatchCase{"LetterCaseCounts", "COLON;", std::nullopt},
        MatchCase{"UnknownName", "nosuch;", std::nullopt},
        MatchCase{"Numeric", "#38;", std::nullopt}, MatchCase{"Nothing", "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Every entry of both tables is found by its name: the halving search holds
// for the whole of each table, not only for the names tried above.
TEST(NamedReferences, EveryNameOfTheListIsFound) {
  std::size_t found = 0;
  for (std::string_view table : {kUpperCaseReferenceTable, kLowerCaseReferenceTable}) {
    for (std::size_t start = 0; start < table.size();) {
      // The last entry has no space after it; find then gives npos, and min turns that into the
      // table's end.
      std::size_t end = std::min(table.find(' ', start), table.size());
      std::string_view entry = table.substr(start, end - start);
      std::string name(entry.substr(0, entry.find_first_of("=;")));
      std::optional<NamedReference> reference = matchNamedReference(name + ";");
      ASSERT_TRUE(reference.has_value()) << name;
      // Rules out a match on a legacy prefix: for "notin;" the length must be 6, not the 3 of
      // "not".
      EXPECT_EQ(reference->length, name.size() + 1) << name;
      EXPECT_NE(reference->codePoints[0], 0u) << name;
      ++found;
      start = end + 1;
    }
  }
  // A name dropped from a table would never reach the checks in the loop; only this total notices
  // it.
  EXPECT_EQ(found, 2125u);
}
}  // namespace
