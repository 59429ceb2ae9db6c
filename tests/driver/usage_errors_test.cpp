#include "driver/usage_errors.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 6> kKnown = {"--batch",  "--bar",          "--bottom",
                                                    "--import", "--letter-pages", "--large-file"};

struct NearCase {
  std::string_view typed;
  std::string_view nearest;  // empty: no suggestion
};

TEST(NearestOption, AnswersATypoWithOneOptionOrNone) {
  constexpr NearCase kCases[] = {
      {"--bacth", "--batch"},          // two letters swapped
      {"--batc", "--batch"},           // cut short
      {"--baatch", "--batch"},         // a letter added
      {"--impotr", "--import"},        // swapped at the end
      {"--letter", "--letter-pages"},  // the beginning of one option
      {"--l", ""},                     // the beginning of two, near neither
      {"--ba", "--bar"},               // begins two; one edit from --bar
      {"--bat", "--batch"},            // begins one
      {"--quiet", ""},                 // nothing near
      {"--barr", "--bar"},
      {"--bax", "--bar"},  // --bar one change away, --batch two
  };
  for (const NearCase& c : kCases) {
    EXPECT_EQ(nearestOption(c.typed, kKnown), c.nearest) << c.typed;
  }
}

TEST(NearestOption, SaysNothingWhenTwoAreEquallyNear) {
  constexpr std::array<std::string_view, 2> kTwins = {"--abc", "--abd"};
  EXPECT_EQ(nearestOption("--abe", kTwins), "");
}
}  // namespace
