/*
 * Checks where the shell prompt starts once a run has left its screen. Each case prints texts on a
 * fresh grid, sets the cursor and asks promptCursor for the place. A cursor already below the
 * lowest row with text stays where it is, column included; otherwise the prompt goes to column 0
 * of the row under that text. The last test covers the setter that lets the cursor stand one row
 * below the grid.
 */
#include "console/prompt_cursor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {
struct Text {
  int row;
  int column;
  std::string text;
};

// A screen as a run leaves it, and where the prompt that follows must start.
struct PromptCase {
  const char* name;
  std::vector<Text> texts;
  CursorPosition cursor;
  CursorPosition prompt;
};

// GoogleTest finds this by argument lookup and shows the case's name in place of its raw bytes.
void PrintTo(const PromptCase& c, std::ostream* out) {
  *out << c.name;
}

class PromptCursor : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptCursor, StandsUnderEveryRowThatHoldsText) {
  const PromptCase& c = GetParam();
  TextGrid grid;
  for (const Text& t : c.texts) {
    grid.setPrintPosition(t.row, t.column);
    grid.printText(t.text);
  }
  grid.setCursor(c.cursor.row, c.cursor.column);
  EXPECT_EQ(promptCursor(grid), c.prompt);
}

// With text on row 13 and the cursor at {13, 10}, the prompt goes to {14, 0}; with text on row 10
// and the cursor at {14, 3} nothing moves. Text on row 24 gives row 25, which is kRows and no
// longer a row of the grid.
INSTANTIATE_TEST_SUITE_P(
    Screens, PromptCursor,
    ::testing::Values(
        PromptCase{"BlankScreenKeepsTheCursor", {}, {3, 7}, {3, 7}},
        PromptCase{
            "AboveTheMessage", {{10, 0, "working"}, {11, 0, "not present"}}, {10, 0}, {12, 0}},
        PromptCase{"OnTheMessageAfterItsText", {{13, 0, "Thank you."}}, {13, 10}, {14, 0}},
        PromptCase{"AtATargetAboveTwoLines", {{9, 0, "options"}, {12, 0, "b"}}, {8, 14}, {13, 0}},
        PromptCase{"BelowTheLastLineStaysWithItsColumn", {{10, 0, "QUIT"}}, {14, 3}, {14, 3}},
        PromptCase{"RightUnderTheLastLineStays", {{10, 0, "QUIT"}}, {11, 4}, {11, 4}},
        // The lowest text counts, not where printing got to.
        PromptCase{"TextLowerThanTheLastPrintedLine",
                   {{20, 0, "lower"}, {8, 0, "QUIT"}},
                   {14, 0},
                   {21, 0}},
        PromptCase{"OneCharacterInTheLastColumn", {{6, 79, "x"}}, {2, 0}, {7, 0}},
        PromptCase{"BlanksAloneAreNoText", {{5, 0, "a"}, {9, 0, "      "}}, {5, 1}, {6, 0}},
        PromptCase{"BottomRowGoesUnderTheGrid", {{24, 0, "last"}}, {10, 0}, {TextGrid::kRows, 0}},
        PromptCase{
            "OnTheBottomRowGoesUnderTheGrid", {{24, 0, "last"}}, {24, 4}, {TextGrid::kRows, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(PromptCursorOnTheGrid, MayStandOnAFreshLineUnderTheGridAndNoFurther) {
  TextGrid grid;
  grid.setPromptCursor({TextGrid::kRows, 0});
  EXPECT_EQ(grid.cursor(), (CursorPosition{TextGrid::kRows, 0}));
  // Row 28 is cut to 25 and column 90 to 79: the prompt may use the one extra row, but no extra
  // column.
  grid.setPromptCursor({TextGrid::kRows + 3, 90});
  EXPECT_EQ(grid.cursor(), (CursorPosition{TextGrid::kRows, TextGrid::kColumns - 1}));
  // What the phases set stays on the grid.
  grid.setCursor(TextGrid::kRows, 0);
  EXPECT_EQ(grid.cursor(), (CursorPosition{TextGrid::kRows - 1, 0}));
}
}  // namespace
