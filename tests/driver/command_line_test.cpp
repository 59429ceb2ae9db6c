/*
 * Checks what quorvel makes of its arguments: the action, the options that go with it, and the
 * words and status for arguments it refuses. The tests go through parse, which takes the arguments
 * as a list and gives back the command along with what was written to standard output and standard
 * error. Accepted lines are compared with the expected command; refused ones must ask for an exit
 * with status 2 and explain themselves on standard error. The last tests hold one list of flags
 * against the help text, the manual page and the README, and check the version line.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/version.h"
#include "support/file_helpers.h"
#include "support/parsed_command.h"

namespace {
using Action = CommandLine::Action;

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  Action action;
  // What the flags must set, and nothing more. A field left out here is expected to be unset,
  // which is not the same as set to its default: an unset one lets the settings file decide.
  SettingsOverrides overrides;
};

class CommandLines : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLines, AskForTheirAction) {
  Parsed p = parse(GetParam().args);
  EXPECT_EQ(p.command.action, GetParam().action);
  // The overrides are compared as a whole, so a flag that also set a second option would fail
  // here.
  EXPECT_EQ(p.command.overrides, GetParam().overrides);
  EXPECT_EQ(p.err, "");
}

// A value may follow its flag as the next argument or after an equals sign, and --batch may come
// after the options that need it. The numbers 10 and 999 are the ends of the range for --bottom;
// the refused cases further down take 9 and 1000, one step outside on each side.
INSTANTIATE_TEST_SUITE_P(
    Args, CommandLines,
    ::testing::Values(
        ParseCase{"NoneIsTheFullScreenRun", {}, Action::kRun, {}},
        ParseCase{"BatchAlone", {"--batch"}, Action::kBatch, {}},
        ParseCase{
            "LetterPages", {"--batch", "--letter-pages"}, Action::kBatch, {.letterPages = true}},
        ParseCase{"LargeFile", {"--batch", "--large-file"}, Action::kBatch, {.letterPages = false}},
        ParseCase{"FullBar", {"--batch", "--bar", "full"}, Action::kBatch, {.fullBar = true}},
        ParseCase{"AsIsBar", {"--batch", "--bar=as-is"}, Action::kBatch, {.fullBar = false}},
        ParseCase{"Compress", {"--batch", "--compress"}, Action::kBatch, {.compress = true}},
        ParseCase{"NoCompress", {"--batch", "--no-compress"}, Action::kBatch, {.compress = false}},
        ParseCase{"Target", {"--batch", "--target", "_top"}, Action::kBatch, {.target = "_top"}},
        ParseCase{
            "EmptyTargetClearsIt", {"--batch", "--target", ""}, Action::kBatch, {.target = ""}},
        ParseCase{
            "LowestBottom", {"--batch", "--bottom", "10"}, Action::kBatch, {.bottomSelector = 10}},
        ParseCase{"HighestBottom",
                  {"--bottom", "999", "--batch"},
                  Action::kBatch,
                  {.bottomSelector = 999}},
        ParseCase{"Import", {"--import", "b.html"}, Action::kImport, {}}),
    [](const auto& info) { return info.param.name; });

// The page head flags are accepted without --batch, unlike the flags for page options such as
// --letter-pages, which are refused alone. They land in pageHead and not in the overrides.
TEST(CommandLine, PageHeadFlagsForTheScreenAndForBatchRuns) {
  Parsed run = parse({"--charset", "utf-8", "--viewport"});
  EXPECT_EQ(run.command.action, Action::kRun);
  EXPECT_EQ(run.command.pageHead, (PageHead{"utf-8", true}));
  Parsed batch = parse({"--batch", "--letter-pages", "--charset=windows-1252"});
  EXPECT_EQ(batch.command.action, Action::kBatch);
  EXPECT_EQ(batch.command.pageHead, (PageHead{"windows-1252", false}));
  EXPECT_EQ(parse({}).command.pageHead, PageHead{});
}

TEST(CommandLine, ImportTakesItsFileAndTheScriptFlag) {
  Parsed plain = parse({"--import", "bookmarks.html"});
  EXPECT_EQ(plain.command.importFile, "bookmarks.html");
  EXPECT_FALSE(plain.command.keepScriptLinks);
  EXPECT_TRUE(parse({"--import", "b.html", "--keep-script-links"}).command.keepScriptLinks);
  EXPECT_EQ(plain.command.folder, "");
  // The folder is passed on byte for byte: the slash, the blank and the Greek letters arrive as
  // they were typed.
  EXPECT_EQ(parse({"--import", "firefox", "--folder", "Site links/Ελληνικά"}).command.folder,
            "Site links/Ελληνικά");
  EXPECT_EQ(plain.command.importOutput, "");
  // The short and the long flag must fill the same field. Without either of them the output name
  // is empty, as checked just above.
  for (const char* flag : {"-o", "--output"}) {
    Parsed p = parse({"--import", "b.html", flag, "out/quorvel.htl"});
    EXPECT_EQ(p.command.action, Action::kImport);
    EXPECT_EQ(p.command.importOutput, "out/quorvel.htl");
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  // Only a part, so that these cases settle what is refused and which flag is named; the exact
  // sentences are held by UsageWording.
  std::string said;  // a part of the message
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreSaidOnStandardErrorWithStatus2) {
  Parsed p = parse(GetParam().args);
  EXPECT_EQ(p.command.action, Action::kExit);
  EXPECT_EQ(p.command.status, 2);
  // Nothing may go to standard output, where a caller may be collecting a result; the message
  // belongs on standard error alone.
  EXPECT_EQ(p.out, "");
  // A search from the end that is limited to position 0 finds the prefix only at the very start,
  // so this asks whether the message begins with the program's name.
  EXPECT_EQ(p.err.rfind("quorvel: ", 0), 0u) << p.err;
  EXPECT_NE(p.err.find(GetParam().said), std::string::npos) << p.err;
  EXPECT_NE(p.err.find("quorvel --help"), std::string::npos) << p.err;
}

// The cases fall into four kinds: arguments not known, flags without the mode they belong to,
// flags that exclude each other, and values out of bounds or of the wrong form. The long target
// has 17 characters. The charset case holds a quote and angle brackets, which would end the
// attribute it is written into on a page.
INSTANTIATE_TEST_SUITE_P(
    Args, UsageErrors,
    ::testing::Values(
        UsageCase{"UnknownFlag", {"--frobnicate"}, "--frobnicate"},
        UsageCase{"StrayArgument", {"quorvel.htl"}, "quorvel.htl"},
        UsageCase{"OptionWithoutBatch", {"--letter-pages"}, "--batch"},
        UsageCase{"ScriptFlagWithoutImport", {"--keep-script-links"}, "--import"},
        UsageCase{"ImportWithoutFile", {"--import"}, "--import"},
        UsageCase{"FolderWithoutImport", {"--folder", "Links"}, "--folder is for --import"},
        UsageCase{"QuietAlone", {"--quiet"}, "--quiet is for --batch or --import"},
        UsageCase{"CharsetThatIsNoName", {"--charset", "utf-8\"><script>"}, "--charset takes"},
        UsageCase{"CharsetWithoutName", {"--charset"}, "--charset needs a value"},
        UsageCase{"CharsetForAnImport",
                  {"--import", "b.html", "--charset", "utf-8"},
                  "--charset is for the pages"},
        UsageCase{
            "FolderWithoutName", {"--import", "b.html", "--folder"}, "--folder needs a value"},
        UsageCase{"ImportAndBatch", {"--batch", "--import", "b.html"}, "--import"},
        UsageCase{"OutputWithoutImport", {"-o", "quorvel.htl"}, "--import"},
        UsageCase{"OutputWithoutName", {"--import", "b.html", "-o"}, "-o"},
        UsageCase{"BothFileTypes", {"--batch", "--letter-pages", "--large-file"}, "--large-file"},
        UsageCase{"BothCompressions", {"--batch", "--compress", "--no-compress"}, "--compress"},
        UsageCase{"BarOfAnotherKind", {"--batch", "--bar", "half"}, "half"},
        UsageCase{"BottomTooLow", {"--batch", "--bottom", "9"}, "--bottom"},
        UsageCase{"BottomTooHigh", {"--batch", "--bottom", "1000"}, "--bottom"},
        UsageCase{"BottomNotANumber", {"--batch", "--bottom", "ten"}, "--bottom"},
        UsageCase{"TargetTooLong", {"--batch", "--target", "seventeen_chars_x"}, "--target"},
        UsageCase{"TargetWithABlank", {"--batch", "--target", "a b"}, "--target"}),
    [](const auto& info) { return info.param.name; });

struct WordingCase {
  const char* name;
  std::vector<std::string> args;
  // Compared without its line feed. The pointer to --help that each refusal must also carry is
  // checked in UsageErrors, not here.
  std::string firstLine;  // the whole first line of standard error
};

class UsageWording : public ::testing::TestWithParam<WordingCase> {};

// The program's own words, never the argument library's.
TEST_P(UsageWording, IsTheProgramsOwn) {
  Parsed p = parse(GetParam().args);
  EXPECT_EQ(p.command.status, 2);
  // If the message had no line feed, find would give npos and the whole text would be compared.
  EXPECT_EQ(p.err.substr(0, p.err.find('\n')), GetParam().firstLine);
}

// A near miss is answered with the flag it resembles: letters swapped, the end cut off, or one
// letter dropped. The value is left out of that answer, so --botom=20 is named as --botom. An
// option is not taken as the value of the one before it: --bar followed by --compress lacks a
// value. Messages use the long name, so -o is reported as --output. A stray .html name gets a
// ready command for importing it, with quotes around a name that has blanks or parentheses so that
// a shell reads it as one word.
INSTANTIATE_TEST_SUITE_P(
    Args, UsageWording,
    ::testing::Values(
        WordingCase{
            "Swapped", {"--bacth"}, "quorvel: unknown option --bacth; did you mean --batch?"},
        WordingCase{"CutShort",
                    {"--letter"},
                    "quorvel: unknown option --letter; did you mean --letter-pages?"},
        WordingCase{
            "LetterDropped",
            {"--import", "b.html", "--keep-script-link"},
            "quorvel: unknown option --keep-script-link; did you mean --keep-script-links?"},
        WordingCase{"WithAValue",
                    {"--batch", "--botom=20"},
                    "quorvel: unknown option --botom; did you mean --bottom?"},
        WordingCase{"NothingNear", {"--frobnicate"}, "quorvel: unknown option --frobnicate"},
        WordingCase{"BottomNotANumber",
                    {"--batch", "--bottom", "abc"},
                    "quorvel: --bottom takes a number from 10 to 999, not abc"},
        WordingCase{"BottomOutOfRange",
                    {"--batch", "--bottom", "1000"},
                    "quorvel: --bottom takes a number from 10 to 999, not 1000"},
        WordingCase{"GivenTwice",
                    {"--import", "a.html", "--import", "b.html"},
                    "quorvel: --import is given more than once"},
        WordingCase{"ValueMissingAtTheEnd", {"--import"}, "quorvel: --import needs a value: FILE"},
        WordingCase{"ValueMissingBeforeAnOption",
                    {"--batch", "--bar", "--compress"},
                    "quorvel: --bar needs a value: as-is|full"},
        WordingCase{"FlagWithoutBatch",
                    {"--large-file"},
                    "quorvel: --large-file is for a batch run: add --batch"},
        WordingCase{"BothFileTypes",
                    {"--batch", "--letter-pages", "--large-file"},
                    "quorvel: --letter-pages and --large-file cannot be used together"},
        WordingCase{
            "StrayWord",
            {"quorvel.htl"},
            "quorvel: unexpected argument quorvel.htl (quorvel reads quorvel.htl by itself)"},
        WordingCase{"AFlagGivenAValue", {"--viewport=x"}, "quorvel: --viewport takes no value"},
        // An empty name from an unset variable would mean every folder, or
        // standard output: refused.
        WordingCase{"AnEmptyOutput",
                    {"--import", "b.html", "-o", ""},
                    "quorvel: --output takes a file's name, not \"\""},
        WordingCase{"AnEmptyFolder",
                    {"--import", "firefox", "--folder", ""},
                    "quorvel: --folder takes a folder's name, not \"\""},
        WordingCase{"AFileToImport",
                    {"bookmarks.html"},
                    "quorvel: unexpected argument bookmarks.html (quorvel reads quorvel.htl by "
                    "itself; to make it from this file: quorvel --import bookmarks.html -o "
                    "quorvel.htl)"},
        WordingCase{"AFileNameToQuote",
                    {"My Bookmarks (old).html"},
                    "quorvel: unexpected argument My Bookmarks (old).html (quorvel reads "
                    "quorvel.htl by itself; to make it from this file: quorvel --import 'My "
                    "Bookmarks (old).html' -o quorvel.htl)"}),
    [](const auto& info) { return info.param.name; });

// Kept by hand: a new flag must be added here, or the two tests below will not notice that the
// help, the manual page or the README leaves it out.
const std::vector<std::string> kEveryFlag = {
    "--help",         "--version",    "--import", "--output",   "--keep-script-links", "--batch",
    "--letter-pages", "--large-file", "--bar",    "--compress", "--no-compress",       "--target",
    "--bottom",       "--folder",     "--quiet",  "--charset",  "--viewport"};

TEST(CommandLine, HelpListsEveryFlag) {
  for (const char* help : {"--help", "-h"}) {
    Parsed p = parse({help});
    EXPECT_EQ(p.command.action, Action::kExit);
    EXPECT_EQ(p.command.status, 0);
    EXPECT_EQ(p.err, "");
    for (const std::string& flag : kEveryFlag) {
      // A flag counts as listed after two blanks, where an entry begins, or after a comma, where a
      // long name follows its short one. A bare search would also accept a flag that is merely
      // mentioned in the description of another.
      bool listed = p.out.find("  " + flag) != std::string::npos ||
                    p.out.find("," + flag) != std::string::npos;
      EXPECT_TRUE(listed) << flag << " missing from\n" << p.out;
    }
  }
}

TEST(CommandLine, ManualPageAndReadmeShowEveryFlag) {
  // The fixtures folder is given when the tests are built, and the root of the source tree is two
  // levels above it, so the test does not depend on the folder it is started from.
  const std::string root = std::string(QUORVEL_FIXTURES) + "/../../";
  const std::string manual = readFile(root + "docs/quorvel.1.in");
  const std::string readme = readFile(root + "README.md");
  for (const std::string& flag : kEveryFlag) {
    std::string roff;  // every hyphen escaped, as roff wants it
    // The flag --no-compress, for example, is looked for with a backslash before each of its three
    // hyphens. A flag written in the manual page with bare hyphens is reported as missing.
    for (char c : flag) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(roff), std::string::npos) << flag << " missing from the manual page";
    EXPECT_NE(readme.find(flag), std::string::npos) << flag << " missing from README.md";
  }
}

TEST(CommandLine, VersionIsTheBuildsVersion) {
  Parsed p = parse({"--version"});
  EXPECT_EQ(p.command.action, Action::kExit);
  EXPECT_EQ(p.command.status, 0);
  // The expected text is put together from the constant of the build, so a new version number
  // needs no change here. The whole output is compared, so nothing may follow the one line.
  EXPECT_EQ(p.out, std::string("quorvel ") + kQuorvelVersion + "\n");
}
}  // namespace
