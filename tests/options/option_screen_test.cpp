/*
 * Plays scripted keys into the option screen and checks the rows drawn, the cursor, the way it
 * ended and the settings left behind. runScreen does this for almost every test: it starts from
 * given settings, runs the screen to its end and copies the results into an Outcome. A script has
 * to close with F10 or Escape, because the screen keeps asking for keys until then. The closing
 * line is written at the current print position, which depends on the row drawn last, so it can
 * cover part of another row; the tables choose their rows with that in mind.
 */
#include "options/option_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/run_harness.h"
#include "support/scripted_console.h"
#include "support/settings_builder.h"

namespace {
// The number has a field of three columns, 17 to 19, with the bracket right after it at 20. That
// is why 10 is followed by a blank and 100 is not.
const std::string kRow7 = "Bottom Selector: 10 (F8/F9).    Escape = QUIT (No action taken).";
// The target field starts at column 14 and holds 16 characters, columns 14 to 29. Column 30 stays
// blank before the hint, and the cursor rests there when the field is full.
const std::string kRow8 = "Link TARGET :                  (Leave BLANK for current page).";
// In large file mode the place of the F5 field is blank, since the bar mode has no use there.
const std::string kRow9 = " [F1]Compress=No   [F3]File Type=Large File                 [F10]Do it!";
const std::string kFullBarRow =
    " [F1]Compress=No   [F3]File Type=Alpha(a-z)  [F5] :FULL     [F10]Do it!";

// Copies of what a run left behind, so that they can be examined after the TestRun they came from
// is gone.
struct Outcome {
  PhaseResult end;
  std::vector<std::string> rows;
  CursorPosition cursor;
  Settings settings;
  int printPosition;
};

// Runs the screen once from the start settings. The keys need an F10 or Escape at the end; when
// they run out earlier the console throws ScriptEnded and the test fails. Without a start argument
// the defaults apply: selector 10, no compression, large file, as-is bar and a blank target.
Outcome runScreen(std::deque<KeyCode> keys, Settings start = {}) {
  TestRun run;
  run.ctx.settings = start;
  run.console.keys = std::move(keys);
  Outcome o;
  o.end = runOptionScreen(run.ctx);
  o.rows = screenRows(run.screen.grid());
  o.cursor = run.screen.cursor();
  o.settings = run.ctx.settings;
  o.printPosition = run.screen.printPosition();
  return o;
}

// Joins two key scripts. The left one is taken by value, so a case's own keys stay as they were.
// The tests find this operator because they stand in the same namespace; lookup through the
// deque's own namespace would not reach it.
std::deque<KeyCode> operator+(std::deque<KeyCode> a, const std::deque<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// F10 as the first key changes no setting, so what is left is the first drawing with the closing
// line below it. Row 6 separates the notice from the fields, and the cursor waits at the start of
// the empty target field.
TEST(OptionScreen, InitialDrawingWithDefaults) {
  Outcome o = runScreen({keys::kF10});
  EXPECT_EQ(o.rows[0], std::string(option_screen::kTitle));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(o.rows[1 + i], std::string(option_screen::kNotice[i]));
  EXPECT_EQ(o.rows[6], "");
  EXPECT_EQ(o.rows[7], kRow7);
  EXPECT_EQ(o.rows[8], kRow8);
  EXPECT_EQ(o.rows[9], kRow9);
  // The rows above ended with row 9, so the closing line comes at the start of row 10.
  EXPECT_EQ(o.rows[10], std::string(option_screen::kGoLine));
  EXPECT_EQ(o.cursor, (CursorPosition{8, 14}));
  EXPECT_FALSE(o.end.has_value());
}

TEST(OptionScreen, StoredValuesAreShownInTheirFields) {
  Settings s = withTarget("main");
  s.bottomSelector = 25;
  s.compress = Compress::kLineEndsOff;
  s.fileType = FileType::kLetterPages;
  s.barMode = BarMode::kFull;
  Outcome o = runScreen({keys::kEscape}, s);
  EXPECT_EQ(o.rows[7], "Bottom Selector: 25 (F8/F9).    Escape = QUIT (No action taken).");
  // After the first drawing the print position is behind the stored target, at column 14 + 4 = 18.
  // The quit line is 35 characters long and covers columns 18 to 52, which leaves the end of the
  // hint from column 53 on.
  EXPECT_EQ(o.rows[8], "Link TARGET : mainQUIT requested.... No action taken.nt page).");
  EXPECT_EQ(o.rows[9], " [F1]Compress=Yes  [F3]File Type=Alpha(a-z)  [F5] :FULL     [F10]Do it!");
  // Quitting moves the cursor to the start of row 14, while F10 leaves it in the target field.
  EXPECT_EQ(o.cursor, (CursorPosition{14, 0}));
  EXPECT_EQ(o.end, RunOutcome::kQuit);
}

// One script and what it should leave. The keys come without the closing F10, which the test adds.
// Only one row is compared, so it has to be one that the closing line does not cover: that line
// goes to the start of the row below the one drawn last.
struct KeyCase {
  const char* name;
  std::deque<KeyCode> keys;
  Settings start;
  int row;
  std::string rowText;
  CursorPosition cursor;
  // Changes a copy of the start settings into the expected ones. An empty function means that the
  // keys must leave the settings as they were.
  std::function<void(Settings&)> expectedChange;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure, in
// place of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class OptionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(OptionKeys, KeyGivesRowCursorAndSettings) {
  const KeyCase& c = GetParam();
  // The added F10 ends the screen without changing a setting, so the settings compared below are
  // the work of the case's own keys.
  Outcome o = runScreen(c.keys + std::deque<KeyCode>{keys::kF10}, c.start);
  EXPECT_EQ(o.rows[c.row], c.rowText);
  EXPECT_EQ(o.cursor, c.cursor);
  // Starting from the case's own settings and comparing the whole makes a key that also changes
  // some other field fail the test.
  Settings expected = c.start;
  // Calling an empty std::function would throw, so the cases with nullptr are passed over here.
  if (c.expectedChange) c.expectedChange(expected);
  EXPECT_EQ(o.settings, expected);
}

// Takes values outside the 10 to 999 that the keys keep to, as a damaged configuration could hold
// them.
Settings selector(std::uint16_t value) {
  Settings s;
  s.bottomSelector = value;
  return s;
}

// Letter pages with the given bar mode. The cast lets a case pass a number that is no known mode,
// such as 7.
Settings letters(std::uint16_t barMode) {
  Settings s;
  s.fileType = FileType::kLetterPages;
  s.barMode = static_cast<BarMode>(barMode);
  return s;
}

// Compress, file type and bar mode are read on row 9, the target on row 8 and the selector on row
// 7. Cases where a key should do nothing at a selector bound look at row 8 instead: a redrawn row
// 7 would put the closing line over the start of row 8, so an intact row 8 shows that nothing was
// redrawn. F9 from 3 gives 4, so a value below the bound is stepped and not lifted to 10.
INSTANTIATE_TEST_SUITE_P(Table, OptionKeys,
                         ::testing::Values(KeyCase{"F1TurnsCompressOn",
                                                   {keys::kF1},
                                                   {},
                                                   9,
                                                   " [F1]Compress=Yes  [F3]File Type=Large File    "
                                                   "             [F10]Do it!",
                                                   {8, 14},
                                                   [](Settings& s) {
                                                     // The screen's Yes stands for this value, 2 as a
                                                     // number. A stored 1 shows No, as
                                                     // CompressOneShowsNoAndF1LeavesIt checks.
                                                     s.compress = Compress::kLineEndsOff;
                                                   }},
                                           KeyCase{"F1TwiceBringsBackNo",
                                                   {keys::kF1, keys::kF1},
                                                   {},
                                                   9,
                                                   kRow9,
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"F3FromLetterPagesHidesTheBarMode",
                                                   {keys::kF3},
                                                   letters(1),
                                                   9,
                                                   " [F1]Compress=No   [F3]File Type=Large File    "
                                                   "             [F10]Do it!",
                                                   {8, 14},
                                                   [](Settings& s) {
                                                     // The bar mode stays full although its field is no
                                                     // longer shown. The two cases after this one rely on
                                                     // that: F3 back to letter pages shows the kept mode,
                                                     // and F5 pressed while the field is hidden must not
                                                     // toggle it.
                                                     s.fileType = FileType::kLargeFile;
                                                   }},
                                           KeyCase{"F3TwiceAfterF5ShowsTheKeptBarMode",
                                                   {keys::kF5, keys::kF3, keys::kF3},
                                                   letters(0),
                                                   9,
                                                   kFullBarRow,
                                                   {8, 14},
                                                   [](Settings& s) { s.barMode = BarMode::kFull; }},
                                           KeyCase{"F5DuringTheLargeFileDetourDoesNothing",
                                                   {keys::kF3, keys::kF5, keys::kF3},
                                                   letters(1),
                                                   9,
                                                   kFullBarRow,
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"F3FromLargeFile",
                                                   {keys::kF3},
                                                   {},
                                                   9,
                                                   " [F1]Compress=No   [F3]File Type=Alpha(a-z)  "
                                                   "[F5] as-is     [F10]Do it!",
                                                   {8, 14},
                                                   [](Settings& s) {
                                                     // The bar mode was never touched and comes up as
                                                     // as-is, its default.
                                                     s.fileType = FileType::kLetterPages;
                                                   }},
                                           KeyCase{"F3TwiceRestoresTheRow",
                                                   {keys::kF3, keys::kF3},
                                                   {},
                                                   9,
                                                   kRow9,
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"F5InLargeFileModeDoesNothing",
                                                   {keys::kF5},
                                                   {},
                                                   9,
                                                   kRow9,
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"F5TogglesBarMode",
                                                   {keys::kF5},
                                                   letters(0),
                                                   9,
                                                   " [F1]Compress=No   [F3]File Type=Alpha(a-z)  "
                                                   "[F5] :FULL     [F10]Do it!",
                                                   {8, 14},
                                                   [](Settings& s) { s.barMode = BarMode::kFull; }},
                                           KeyCase{"F9From99To100",
                                                   {keys::kF9},
                                                   selector(99),
                                                   7,
                                                   "Bottom Selector: 100(F8/F9).    Escape = QUIT "
                                                   "(No action taken).",
                                                   {8, 14},
                                                   [](Settings& s) { s.bottomSelector = 100; }},
                                           KeyCase{"F8From100To99",
                                                   {keys::kF8},
                                                   selector(100),
                                                   7,
                                                   kRow7.substr(0, 17) + "99 " + kRow7.substr(20),
                                                   {8, 14},
                                                   [](Settings& s) { s.bottomSelector = 99; }},
                                           KeyCase{"F8AtTheLowestBoundDoesNothing",
                                                   {keys::kF8},
                                                   selector(10),
                                                   8,
                                                   "Link TARGET :                  (Leave BLANK "
                                                   "for current page).",
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"F9AtTheHighestBoundDoesNothing",
                                                   {keys::kF9},
                                                   selector(999),
                                                   8,
                                                   "Link TARGET :                  (Leave BLANK "
                                                   "for current page).",
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"F9FromADamagedLowValue",
                                                   {keys::kF9},
                                                   selector(3),
                                                   7,
                                                   "Bottom Selector: 4  (F8/F9).    Escape = QUIT "
                                                   "(No action taken).",
                                                   {8, 14},
                                                   [](Settings& s) { s.bottomSelector = 4; }},
                                           KeyCase{"TypingMovesTheCursor",
                                                   typed("ma\"n"),
                                                   {},
                                                   8,
                                                   "Link TARGET : ma\"n             (Leave BLANK "
                                                   "for current page).",
                                                   {8, 18},
                                                   [](Settings& s) { s = withTarget("ma\"n"); }},
                                           KeyCase{"SeventeenthCharacterIgnored",
                                                   typed("abcdefghijklmnopq"),
                                                   {},
                                                   8,
                                                   "Link TARGET : abcdefghijklmnop (Leave BLANK "
                                                   "for current page).",
                                                   {8, 30},
                                                   [](Settings& s) {
                                                     // The q is the seventeenth character and is dropped.
                                                     // The cursor stays at 14 + 16 = 30, one past the
                                                     // field.
                                                     s = withTarget("abcdefghijklmnop");
                                                   }},
                                           KeyCase{"BackspaceOnEmptyTargetDoesNothing",
                                                   {keys::kBackspace},
                                                   {},
                                                   8,
                                                   kRow8,
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{
                                               "TypeTwoEraseTwo",
                                               typed("ab") + std::deque<KeyCode>{keys::kBackspace,
                                                                                 keys::kBackspace},
                                               {},
                                               8,
                                               kRow8,
                                               {8, 14},
                                               nullptr},
                                           KeyCase{
                                               "TypingAfterBackspaceReplaces",
                                               typed("ab") + std::deque<KeyCode>{keys::kBackspace} +
                                                   typed("c"),
                                               {},
                                               8,
                                               "Link TARGET : ac               (Leave BLANK "
                                               "for current page).",
                                               {8, 16},
                                               [](Settings& s) { s = withTarget("ac"); }},
                                           KeyCase{"BlanksControlAndOtherKeysIgnored",
                                                   {keys::kSpace, keys::kEnter, keys::kTab, 0x0003,
                                                    keys::kF2, keys::kUp, keys::kUnknown},
                                                   {},
                                                   8,
                                                   kRow8,
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{
                                               "DamagedCompressShowsNoAndF1LeavesIt",
                                               {keys::kF1},
                                               [] {
                                                 // Built in place by a lambda called at once, because
                                                 // the value is no named Compress. Such a value is
                                                 // shown as No, and F1 neither repairs it nor
                                                 // switches it, so the settings come out with the
                                                 // same 5.
                                                 Settings s;
                                                 s.compress = static_cast<Compress>(5);
                                                 return s;
                                               }(),
                                               9,
                                               kRow9,
                                               {8, 14},
                                               nullptr},
                                           KeyCase{"CompressOneShowsNoAndF1LeavesIt",
                                                   {keys::kF1},
                                                   settingsOf(10, 1, 0, 0, ""),
                                                   9,
                                                   kRow9,
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"CompressMaxShowsNoAndF1LeavesIt",
                                                   {keys::kF1, keys::kF1},
                                                   settingsOf(10, 0xFFFF, 1, 1, ""),
                                                   9,
                                                   " [F1]Compress=No   [F3]File Type=Alpha(a-z)  "
                                                   "[F5] :FULL     [F10]Do it!",
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"FileTypeTwoShowsLargeFileAndF3F5LeaveIt",
                                                   {keys::kF3, keys::kF5, keys::kF3},
                                                   settingsOf(10, 2, 2, 1, ""),
                                                   9,
                                                   " [F1]Compress=Yes  [F3]File Type=Large File    "
                                                   "             [F10]Do it!",
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"DamagedFileTypeShowsLargeFileAndF3LeavesIt",
                                                   {keys::kF3, keys::kF5},
                                                   [] {
                                                     // A file type that is neither of the two known ones
                                                     // is shown as Large File and kept. F3 does not
                                                     // switch it, and F5 does nothing because the screen
                                                     // is not in letter page mode.
                                                     Settings s;
                                                     s.fileType = static_cast<FileType>(4);
                                                     return s;
                                                   }(),
                                                   9,
                                                   kRow9,
                                                   {8, 14},
                                                   nullptr},
                                           KeyCase{"DamagedBarModeLeavesTheFieldEmpty",
                                                   {keys::kF5},
                                                   letters(7),
                                                   9,
                                                   " [F1]Compress=No   [F3]File Type=Alpha(a-z)  "
                                                   "[F5]           [F10]Do it!",
                                                   {8, 14},
                                                   nullptr}),
                         [](const auto& info) { return info.param.name; });

// Where the closing line should begin after the given keys. The row and column are those of the
// print position, which is separate from the cursor.
struct LandingCase {
  const char* name;
  std::deque<KeyCode> keys;
  Settings start;
  int row;
  int column;
};

// These cases end with Escape rather than F10, since the quit line is compared at its place within
// the row and the cursor must end at the start of row 14 wherever that line landed.
class WhereTheLastLineLands : public ::testing::TestWithParam<LandingCase> {};

TEST_P(WhereTheLastLineLands, EscapeLineAndCursor) {
  const LandingCase& c = GetParam();
  Outcome o = runScreen(c.keys + std::deque<KeyCode>{keys::kEscape}, c.start);
  // Only the quit line's own length is compared, because text of the row it was written over may
  // remain behind it. A row that ends before the expected column makes substr throw, which fails
  // the test as well.
  EXPECT_EQ(o.rows[c.row].substr(c.column, option_screen::kQuitLine.size()),
            std::string(option_screen::kQuitLine));
  EXPECT_EQ(o.cursor, (CursorPosition{14, 0}));
}

// After a key that redraws a row, the line lands at the start of the next one: F1 draws row 9 and
// gives 10, F9 draws row 7 and gives 8, typing or erasing draws row 8 and gives 9. Without a key
// the position is that of the first drawing: row 10 with a blank target, or directly behind a
// stored one, at 14 + 4 = 18 on row 8.
INSTANTIATE_TEST_SUITE_P(
    Table, WhereTheLastLineLands,
    ::testing::Values(
        LandingCase{"FirstKey", {}, {}, 10, 0}, LandingCase{"AfterF1", {keys::kF1}, {}, 10, 0},
        LandingCase{"AfterF9", {keys::kF9}, {}, 8, 0},
        LandingCase{"AfterTyping", typed("x"), {}, 9, 0},
        LandingCase{"AfterBackspace", typed("x") + std::deque<KeyCode>{keys::kBackspace}, {}, 9, 0},
        LandingCase{"StoredTargetNoKey", {}, withTarget("main"), 8, 18}),
    [](const auto& info) { return info.param.name; });

// The same landing place as for Escape with a stored target, but the cursor stays behind the
// target at column 18 and does not go to row 14. The written line is only on the screen: the
// target setting must still be the four characters.
TEST(OptionScreen, F10WithStoredTargetWritesItsLineAfterTheTarget) {
  Outcome o = runScreen({keys::kF10}, withTarget("main"));
  EXPECT_EQ(o.rows[8].substr(14, 4 + option_screen::kGoLine.size()),
            "main" + std::string(option_screen::kGoLine));
  EXPECT_EQ(o.cursor, (CursorPosition{8, 18}));
  EXPECT_EQ(o.settings.target(), "main");
}

// An empty script shows that the screen does not end by itself. The exception from the scripted
// console is what gets the test out of the waiting loop, so a screen that returned without a key
// would fail here.
TEST(OptionScreen, NoKeysAtAllKeepsWaiting) {
  TestRun run;
  EXPECT_THROW(runOptionScreen(run.ctx), ScriptedConsole::ScriptEnded);
}
}  // namespace
