/*
 * Checks the way from the bytes of an HTML file to the lines of the data file and the counts of
 * what was left out. importLinks runs on fixture files and on strings built here. The fixture
 * cases also pass their lines to the program's own scan and to buildWorkFile, so output that those
 * cannot read fails here. The last group fills an ImportResult by hand and checks only the wording
 * of importSummary.
 */
#include "import/import_links.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/file_helpers.h"
#include "support/in_temp_dir.h"
#include "support/run_harness.h"
#include "workfile/build_work_file.h"
#include "workfile/data_scan.h"

namespace {
std::string fixture(const std::string& name) {
  return readFile(std::string(QUORVEL_FIXTURES) + "/import/" + name);
}

// Each line keeps its LF, and a last line without one is kept too, so a missing LF can be noticed:
// "a\nb" gives "a\n" and "b". Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? end : end + 1 - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

struct ImportCase {
  const char* name;
  std::string input;  // fixture file
  bool keepScriptLinks;
  std::string expected;  // fixture file of the data file, empty for none
  // The cases fill these by position: 0, 1, 1, 1 means none without an address, one place query,
  // one script link and one too long.
  std::size_t noAddress, placeQueries, scripts, tooLong;
};

// InTempDir is already the fixture class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ImportFixtures : public InTempDir, public ::testing::WithParamInterface<ImportCase> {
 protected:
  ImportResult result() {
    return importLinks(fixture(GetParam().input), {.keepScriptLinks = GetParam().keepScriptLinks});
  }
};

TEST_P(ImportFixtures, WriteOneLinePerLinkAndCountTheSkipped) {
  const ImportCase& c = GetParam();
  ImportResult r = result();
  EXPECT_EQ(r.dataFile, c.expected.empty() ? "" : fixture(c.expected));
  // Counted again from the text, so a link that is counted but not written, or spread over two
  // lines, fails.
  EXPECT_EQ(r.imported, linesOf(r.dataFile).size());
  EXPECT_EQ(r.skippedFor(SkipReason::kNoAddress), c.noAddress);
  EXPECT_EQ(r.skippedFor(SkipReason::kPlaceQuery), c.placeQueries);
  EXPECT_EQ(r.skippedFor(SkipReason::kScript), c.scripts);
  EXPECT_EQ(r.skippedFor(SkipReason::kTooLong), c.tooLong);
}

// Every line is an entry line of the program's own data-file scan: first byte
// '<', LF-ended, short enough, and its text start at the title.
TEST_P(ImportFixtures, EveryLinePassesTheDataFileScan) {
  ImportResult r = result();
  for (const std::string& line : linesOf(r.dataFile)) {
    ASSERT_EQ(line.front(), '<') << line;
    ASSERT_EQ(line.back(), '\n') << line;
    // The size includes the LF, so a line may have kLongestDataLine bytes with it and no more.
    EXPECT_LT(line.size(), kLongestDataLine + 1) << line;
    std::optional<std::size_t> start = findTextStart(asBytes(line));
    ASSERT_TRUE(start.has_value()) << line;
    // The text must start right after the quote and bracket that close the tag. With the address
    // deep.htm they stand at 17 and 18 and the title starts at 19, so the search must give 17.
    EXPECT_EQ(line.rfind("\">", *start), *start - 2) << line;
    // The ending is 8 bytes and the LF one more. As find gives the first match, this also proves
    // that the ending does not occur earlier in the line.
    EXPECT_EQ(line.find("</a><br>"), line.size() - 9) << line;
  }
  if (r.imported == 0) return;
  // buildWorkFile gets only the context and not the text, so the file must be written before the
  // call.
  writeFile("quorvel.htl", r.dataFile);
  SilentRun run;
  EXPECT_EQ(buildWorkFile(run.ctx), std::nullopt);
  EXPECT_EQ(linesOf(readFile("quorvel.wrk")).size(), r.imported);
}

// Both tests above run for every case. The Firefox file is used twice: keeping script links turns
// its script count from 1 to 0 and changes the expected file, while the other counts stay.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ImportFixtures,
    ::testing::Values(
        ImportCase{"FirefoxExport", "firefox-export.html", false, "firefox-export.htl", 0, 1, 1, 1},
        ImportCase{"FirefoxExportKeepingBookmarklets", "firefox-export.html", true,
                   "firefox-export-with-scripts.htl", 0, 1, 0, 1},
        ImportCase{"ChromeExport", "chrome-export.html", false, "chrome-export.htl", 0, 0, 1, 0},
        ImportCase{"WebPageOfLinks", "links-page.html", false, "links-page.htl", 1, 0, 2, 0},
        ImportCase{"NoLinks", "no-links.html", false, "", 0, 0, 0, 0},
        ImportCase{"UndeclaredWindows1252", "windows-1252-undeclared.html", false,
                   "windows-1252-undeclared.htl", 0, 0, 0, 0},
        ImportCase{"DeclaredLatin1IsWindows1252", "latin1-declared.html", false,
                   "latin1-declared.htl", 0, 0, 0, 0},
        ImportCase{"Utf8WithABadByte", "utf8-bad-byte.html", false, "utf8-bad-byte.htl", 0, 0, 0,
                   0}),
    [](const auto& info) { return info.param.name; });

TEST(ImportLinks, AFileThatIsNotHtmlGivesNoLink) {
  std::string bytes;
  // 37 is odd, so every 256 steps give each byte value once. A '<' (60) is followed by 'a' (97)
  // and then by byte 134, so the tag name runs on and is not that of a link.
  for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 37) % 256));
  bytes += "plain text with an address https://example.com/ but no tag";
  ImportResult r = importLinks(bytes, {});
  EXPECT_EQ(r.imported, 0u);
  EXPECT_EQ(r.dataFile, "");
}

TEST(ImportLinks, DeepNestingNeedsNoDeepStack) {
  std::string html;
  for (int i = 0; i < 20000; ++i) html += "<span>";
  html += "<a href=\"deep.htm\">Deep</a>";
  EXPECT_EQ(importLinks(html, {}).dataFile, "<a href=\"deep.htm\">Deep</a><br>\n");
}

// Addresses written with references: the line holds the address a browser
// opens, and one that runs script when clicked is skipped however its scheme
// was spelt.
struct ReferenceAddressCase {
  const char* name;
  std::string html;
  bool keepScriptLinks;
  std::string dataFile;
  std::size_t scriptLinks;  // skipped as script links
};

class ReferenceAddresses : public ::testing::TestWithParam<ReferenceAddressCase> {};

TEST_P(ReferenceAddresses, AreTheAddressesABrowserOpens) {
  const ReferenceAddressCase& c = GetParam();
  ImportResult r = importLinks(c.html, {.keepScriptLinks = c.keepScriptLinks});
  EXPECT_EQ(r.dataFile, c.dataFile);
  EXPECT_EQ(r.skippedFor(SkipReason::kScript), c.scriptLinks);
}

// Browsers drop tabs and line breaks inside an address, so java&Tab;script: still runs script.
// References are read once only: &amp;colon; becomes the text &colon;, not a colon, and its
// ampersand is escaped again in the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceAddresses,
    ::testing::Values(
        ReferenceAddressCase{"ColonReference", "<a href=\"javascript&colon;alert(1)\">a</a>", false,
                             "", 1},
        ReferenceAddressCase{"TabInTheScheme", "<a href=\"java&Tab;script:alert(1)\">a</a>", false,
                             "", 1},
        ReferenceAddressCase{"LineBreaksAroundAndInTheScheme",
                             "<a href=\"&NewLine;&Tab;Jav&NewLine;aScript&colon;x\">a</a>", false,
                             "", 1},
        ReferenceAddressCase{"OtherScriptSchemes",
                             "<a href=\"vbscript&colon;x\">a</a><a href=\"data&colon;,x\">b</a>",
                             false, "", 2},
        ReferenceAddressCase{"KeptWhenAskedAsABrowserReadsIt",
                             "<a href=\"javascript&colon;void&lpar;0&rpar;\">a</a>", true,
                             "<a href=\"javascript:void(0)\">a</a><br>\n", 0},
        ReferenceAddressCase{"AnEscapedAmpersandIsNoColon",
                             "<a href=\"javascript&amp;colon;x\">a</a>", false,
                             "<a href=\"javascript&amp;colon;x\">a</a><br>\n", 0},
        ReferenceAddressCase{"AnOrdinaryAddress",
                             "<a href=\"https&colon;//e.example/&lpar;1&rpar;?a&equals;b\">a</a>",
                             false, "<a href=\"https://e.example/(1)?a=b\">a</a><br>\n", 0}),
    [](const auto& info) { return info.param.name; });

struct SummaryCase {
  const char* name;
  std::size_t imported;
  // In the order without an address, place queries, script links, too long.
  std::array<std::size_t, kSkipReasons> skipped;
  std::string line;
};

class ImportSummaries : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ImportSummaries, SayWhatWasImportedAndWhatWasLeftOut) {
  ImportResult r;
  r.imported = GetParam().imported;
  r.skipped = GetParam().skipped;
  EXPECT_EQ(importSummary(r, "b.html", "--keep-script-links"), GetParam().line);
}

// Reasons with a count of 0 are left out of the line. The 949 is spelt out here, so a new line
// limit means changing this text too.
INSTANTIATE_TEST_SUITE_P(
    Lines, ImportSummaries,
    ::testing::Values(
        SummaryCase{"AllImported", 1, {0, 0, 0, 0}, "1 link imported from b.html"},
        SummaryCase{"SomeSkipped",
                    12,
                    {0, 2, 1, 3},
                    "12 links imported from b.html; skipped 2 place: queries, 1 script link (kept "
                    "with --keep-script-links), 3 too long for a line of 949 bytes"},
        SummaryCase{"NothingImported",
                    0,
                    {1, 0, 0, 0},
                    "no link imported from b.html; skipped 1 without an address"}),
    [](const auto& info) { return info.param.name; });
}  // namespace
