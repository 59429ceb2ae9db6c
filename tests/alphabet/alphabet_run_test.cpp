// Batch runs in a language's alphabet, judged against ICU itself: every
// title on the page of the letter ICU's alphabetic index gives it, in the
// collator's order within the page, as written in the data file; and what
// such a run does with awkward input.
#include <unicode/alphaindex.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_console.h"
#include "core/output_names.h"
#include "driver/batch_run.h"
#include "driver/end_run.h"
#include "support/file_helpers.h"
#include "support/scratch_dir.h"
#include "workfile/own_sort.h"

namespace {
// How a run ended and what it printed; the tests show err as the message when the outcome is not
// the one expected.
struct AlphabetRunResult {
  RunOutcome end;
  std::string err;
};

SettingsOverrides pagesAsked(bool letterPages = true, bool fullBar = false) {
  SettingsOverrides overrides;
  overrides.letterPages = letterPages;
  overrides.fullBar = fullBar;
  return overrides;
}

// Runs the whole program on data, in the current directory, so the caller needs a ScratchDir alive
// before the call and for as long as it reads the pages. The locales are a comma-separated list,
// the first being the main one. With threads at 0 the parallelism stays as RunState sets it.
AlphabetRunResult alphabetRun(const std::string& locales, const std::string& data,
                              unsigned threads = 0, RunSteps steps = batchSteps(pagesAsked())) {
  writeFile(kDataFileName, data);
  std::ostringstream err;
  BatchConsole console(err, BatchConsole::Lines::kEvery);
  TextScreen screen(console);
  RunContext ctx{Settings{}, RunState{}, screen, PageHead{"UTF-8"}, locales};
  if (threads > 0) ctx.state.parallelism = {threads, 1};
  RunOutcome end = runQuorvel(ctx, steps);
  endRun(ctx, end);
  // Read after endRun, so that whatever it prints about the outcome is in the text too.
  return {end, err.str()};
}

// One data line a title, each linking t<number>.htm.
std::string dataOf(const std::vector<std::string>& titles) {
  std::string data;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // The title's index is its identity in these tests: titles {"apple", "Zebra"} give links to
    // t0.htm and t1.htm, and entriesOn reads 0 and 1 back from the pages.
    data += "<a href=\"t" + std::to_string(i) + ".htm\">" + titles[i] + "</a><br>\r\n";
  }
  return data;
}

// What ICU itself says for the locales: each title's page, and the order.
class IcuReference {
 public:
  // The first locale gives both the index and the collator; the others merely add their labels to
  // the index, so the order within a page follows the first locale alone. ICU calls do nothing
  // once status holds a failure, which is why one check at the end covers them all.
  explicit IcuReference(const std::vector<std::string>& locales) {
    UErrorCode status = U_ZERO_ERROR;
    index_ = std::make_unique<icu::AlphabeticIndex>(icu::Locale(locales[0].c_str()), status);
    for (std::size_t i = 1; i < locales.size(); ++i) {
      index_->addLabels(icu::Locale(locales[i].c_str()), status);
    }
    immutable_.reset(index_->buildImmutableIndex(status));
    collator_.reset(icu::Collator::createInstance(icu::Locale(locales[0].c_str()), status));
    EXPECT_TRUE(U_SUCCESS(status));
  }
  // Turns the title's bucket into a file name: in German "Apfel" falls in the bucket labelled A,
  // hence A.htm. Titles before the first letter, such as those that begin with a digit, are in the
  // underflow bucket and go to the symbols page.
  std::string pageOf(const std::string& title) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::AlphabeticIndex::Bucket* bucket = immutable_->getBucket(
        immutable_->getBucketIndex(icu::UnicodeString::fromUTF8(title), status));
    switch (bucket->getLabelType()) {
      case U_ALPHAINDEX_UNDERFLOW:
        return std::string(kSymbolsPageName);
      case U_ALPHAINDEX_NORMAL: {
        std::string label;
        return bucket->getLabel().toUTF8String(label) + ".htm";
      }
      // The inflow and overflow buckets, for scripts between or after those of the labels, share
      // one page.
      default:
        return std::string(kOthersPageName);
    }
  }
  // A strict comparison: for titles the collator holds equal it is false both ways, so a stable
  // sort leaves them in file order.
  bool before(const std::string& a, const std::string& b) const {
    UErrorCode status = U_ZERO_ERROR;
    return collator_->compareUTF8(a, b, status) == UCOL_LESS;
  }

 private:
  std::unique_ptr<icu::AlphabeticIndex> index_;
  std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> immutable_;
  std::unique_ptr<icu::Collator> collator_;
};

// The numbers of the entries on a page, in the order written.
std::vector<std::size_t> entriesOn(const std::string& page) {
  std::vector<std::size_t> numbers;
  // Matches the links dataOf makes and not those of the letter bar: t3.htm gives 3, while T.htm or
  // symbols.htm has no digits after a small t and is passed over.
  static const std::regex kEntry(R"(<a href="t(\d+)\.htm">)");
  for (std::sregex_iterator it(page.begin(), page.end(), kEntry), end; it != end; ++it) {
    numbers.push_back(std::stoul((*it)[1]));
  }
  return numbers;
}

// Every page's file name (second names, which are links to the same file, left out).
std::vector<std::string> pagesHere() {
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    // The second names are a.htm to z.htm, five bytes with a small first letter. A name such as
    // Å.htm has six bytes in UTF-8 and is kept, as are A.htm and symbols.htm. The directory gives
    // the names in no set order, so callers must not rely on one.
    if (name.ends_with(".htm") && !entry.is_symlink() &&
        !(name.size() == 5 && name[0] >= 'a' && name[0] <= 'z')) {
      pages.push_back(name);
    }
  }
  return pages;
}

// Undoes the escapes of a bar link so that it can be compared with a file name: "%C3%85" becomes
// the two bytes C3 85, the letter Å. A % with fewer than two characters after it is copied as it
// stands.
std::string percentDecoded(const std::string& link) {
  std::string out;
  for (std::size_t i = 0; i < link.size(); ++i) {
    if (link[i] == '%' && i + 2 < link.size()) {
      out.push_back(static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(link[i]);
    }
  }
  return out;
}

// One set of titles and the locales it is run under. The name ends up in the test's name and must
// differ from the others; a title's place in the list is its entry number.
struct AlphabetCase {
  const char* name;
  std::vector<std::string> locales;
  std::vector<std::string> titles;
};

// Builds the list as alphabetRun takes it: {"ja", "en"} gives "ja,en".
std::string joined(const std::vector<std::string>& locales) {
  std::string list;
  for (const std::string& locale : locales) list += (list.empty() ? "" : ",") + locale;
  return list;
}

class AlphabetPages : public ::testing::TestWithParam<AlphabetCase> {};

// Works out from ICU which entries belong on which page and in what order, then compares that with
// the pages the program wrote.
TEST_P(AlphabetPages, FileEachTitleUnderItsLetterInTheCollatorsOrder) {
  const AlphabetCase& c = GetParam();
  const IcuReference icu(c.locales);
  // The result must not depend on the number of threads. Each run has a directory of its own, so
  // that pages of the first are not counted for the second.
  for (unsigned threads : {1U, 4U}) {
    ScratchDir dir;
    AlphabetRunResult run = alphabetRun(joined(c.locales), dataOf(c.titles), threads);
    ASSERT_EQ(run.end, RunOutcome::kCompleted) << run.err;
    std::map<std::string, std::vector<std::size_t>> expected;
    for (std::size_t i = 0; i < c.titles.size(); ++i)
      expected[icu.pageOf(c.titles[i])].push_back(i);
    for (auto& [page, numbers] : expected) {
      // The numbers were added in file order, and the stable sort keeps that order for equal
      // titles. For "en", page A expects 0, 4, 2: apple, Apple, Ärger.
      std::stable_sort(numbers.begin(), numbers.end(), [&](std::size_t a, std::size_t b) {
        return icu.before(c.titles[a], c.titles[b]);
      });
    }
    // The loop below visits just the pages that exist, so a page that was not made would go
    // unnoticed there; the total of entries seen shows it.
    std::size_t seen = 0;
    for (const std::string& name : pagesHere()) {
      const std::string page = readFile(name);
      const std::vector<std::size_t> found = entriesOn(page);
      seen += found.size();
      // The lookup adds an empty list for a page ICU puts no title on, so such a page, the first
      // letter's for instance, has to be without entries.
      EXPECT_EQ(found, expected[name]) << name << " on " << threads << " threads";
      for (std::size_t i : found) {  // as written, its first letter not upper-cased
        EXPECT_NE(page.find(">" + c.titles[i] + "</a>"), std::string::npos) << c.titles[i];
      }
      // Every bar link opens a page that was made.
      static const std::regex kLink(R"(<a href="([^"]+)\.htm">[^<]*</a>/)");
      // The slash after the closing tag marks a bar link; an entry has a br tag there.
      for (std::sregex_iterator it(page.begin(), page.end(), kLink), end; it != end; ++it) {
        const std::string target = percentDecoded((*it)[1]) + ".htm";
        EXPECT_TRUE(std::filesystem::exists(target)) << name << " links " << target;
      }
    }
    EXPECT_EQ(seen, c.titles.size()) << "a title was lost or written twice";
  }
}

// The titles are UTF-8 bytes, and no expected page is listed because IcuReference supplies it.
// Some literals are split after an escape since a hex escape runs on through every hex digit that
// follows: "\xA9" directly before "clair" would take in the c as well.
INSTANTIATE_TEST_SUITE_P(
    Locales, AlphabetPages,
    ::testing::Values(
        AlphabetCase{
            "en",
            {"en"},
            {"apple", "Zebra", "\xC3\x84rger",
             "\xC3\xA9"
             "clair",
             "Apple", "123", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "banana"}},
        AlphabetCase{"de",
                     {"de"},
                     {"\xC3\x96l", "Ofen", "Zucker", "\xC3\xA4hnlich", "Apfel",
                      "\xC3\xBC"
                      "ber",
                      "Ufer",
                      "Stra\xC3\x9F"
                      "e",
                      "Strasse"}},
        AlphabetCase{
            "sv",
            {"sv"},
            {"\xC3\x85re", "\xC3\x84rla", "\xC3\x96rebro", "Zeta", "Oslo", "\xC3\xA4rt", "Aby"}},
        AlphabetCase{"da",
                     {"da"},
                     {"\xC3\x86r\xC3\xB8", "\xC3\x98resund", "\xC3\x85rhus", "Aalborg", "Zealand",
                      "Odense"}},
        AlphabetCase{
            "fr",
            {"fr"},
            {"c\xC3\xB4te", "cote", "cot\xC3\xA9", "c\xC3\xB4t\xC3\xA9", "\xC3\x89lan", "ecole",
             "z\xC3\xA8"
             "bre"}},
        AlphabetCase{"ru",
                     {"ru"},
                     {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
                      "\xD0\x91\xD0\xB5\xD1\x80\xD0\xBB\xD0\xB8\xD0\xBD",
                      "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0", "\xD0\x95\xD0\xBB\xD1\x8C", "London",
                      "\xD0\xAF\xD0\xBA\xD1\x83\xD1\x82\xD1\x81\xD0\xBA", "42"}},
        AlphabetCase{"zh",
                     {"zh"},
                     {"\xE5\x8C\x97\xE4\xBA\xAC", "\xE4\xB8\x8A\xE6\xB5\xB7",
                      "\xE5\xB9\xBF\xE5\xB7\x9E", "\xE6\xB7\xB1\xE5\x9C\xB3", "Apple",
                      "\xE9\x87\x8D\xE5\xBA\x86", "\xE6\x9D\xAD\xE5\xB7\x9E"}},
        AlphabetCase{"ja",
                     {"ja"},
                     {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89",
                      "\xE3\x81\x82\xE3\x81\x8A", "\xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9", "Tokyo",
                      "\xE3\x82\x8F\xE3\x81\x95\xE3\x81\xB3",
                      "\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA"}},
        AlphabetCase{"ja_en",
                     {"ja", "en"},
                     {"\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89", "Tokyo", "apple",
                      "\xE6\x9D\xB1\xE4\xBA\xAC", "123", "Zen"}},
        AlphabetCase{"en_ru",
                     {"en", "ru"},
                     {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "apple", "Zoo",
                      "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1", "\xD1\x91\xD0\xB6",
                      "\xE6\x9D\xB1\xE4\xBA\xAC", "Berlin"}}),
    [](const ::testing::TestParamInfo<AlphabetCase>& info) {
      return std::string(info.param.name);
    });

std::string headingOf(const std::string& page) {
  // The first heading of that size counts. A page without one gives an empty string, which matches
  // none of the headings expected.
  static const std::regex kHeading(R"(<font size="\+4">([^<]*)</font>)");
  std::smatch match;
  return std::regex_search(page, match, kHeading) ? match[1].str() : "";
}

// The lines of a data file that are awkward to judge each go on a page of
// their own letter, none lost, each written byte for byte.
TEST(AlphabetRun, AwkwardTitlesGoOnADefinedPageAndNoneIsLost) {
  struct Case {
    const char* name;
    std::string line;  // the whole data line, LF at its end
    const char* page;
  };
  // The page follows from the title as a reader sees it, with tags dropped and references decoded:
  // &Ouml; counts as Ö, which German files under O, and the two numeric references are Chinese
  // characters, outside the German letters. In the case with the bracket, that bracket is the
  // first character left once the tags are gone.
  const Case kCases[] = {
      {"windows-1252, not UTF-8", "<a href=\"t0.htm\">\xC4rger</a><br>\n", "A.htm"},
      {"an empty title", "<a href=\"t0.htm\"></a><br>\n", "symbols.htm"},
      {"a title of tags alone", "<a href=\"t0.htm\"><b><i></i></b></a><br>\n", "symbols.htm"},
      {"references decoded", "<a href=\"t0.htm\">&Ouml;l &amp; Wein</a><br>\n", "O.htm"},
      {"numeric references", "<a href=\"t0.htm\">&#x5317;&#20140;</a><br>\n", "others.htm"},
      {"tags left out", "<a href=\"t0.htm\"><b>[</b>zebra</a><br>\n", "symbols.htm"},
      {"a digit", "<a href=\"t0.htm\">4 seasons</a><br>\n", "symbols.htm"},
      {"a blank before the title", "<a href=\"t0.htm\"> Zebra</a><br>\n", "Z.htm"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    // The second title gives page A an entry in every case, beside the awkward line's own page.
    AlphabetRunResult run = alphabetRun("de", c.line + "<a href=\"t1.htm\">Apfel</a><br>\n");
    ASSERT_EQ(run.end, RunOutcome::kCompleted) << c.name << run.err;
    ASSERT_TRUE(std::filesystem::exists(c.page)) << c.name;
    const std::string page = readFile(c.page);
    // The windows-1252 title is the one that shares page A with Apfel. Its byte C4 is read as Ä,
    // and Ärger sorts after Apfel because r follows p, hence 1 before 0.
    EXPECT_EQ(entriesOn(page), std::vector<std::size_t>(c.page == std::string("A.htm")
                                                            ? std::vector<std::size_t>{1, 0}
                                                            : std::vector<std::size_t>{0}))
        << c.name;
    // The line end is cut off, so that the search is for the markup and title alone, in the bytes
    // of the data file.
    const std::string html = c.line.substr(0, c.line.size() - 1);
    EXPECT_NE(page.find(html), std::string::npos) << c.name << ": not written as it stands";
  }
}

// The heading shows the page's letter, and the first letter of the
// alphabet has a page even without entries; the bar as asked.
TEST(AlphabetRun, HeadingsBarsAndTheFirstLetter) {
  ScratchDir dir;
  const std::string data = dataOf({"\xC3\x85re", "42", "\xE6\x9D\xB1", "Zeta"});
  ASSERT_EQ(alphabetRun("sv", data).end, RunOutcome::kCompleted);
  const std::map<std::string, std::string> headings = {{"A.htm", "A"},
                                                       {"\xC3\x85.htm", "\xC3\x85"},
                                                       {"symbols.htm", "#"},
                                                       {"others.htm", "\xE2\x80\xA6"},
                                                       {"Z.htm", "Z"}};
  std::vector<std::string> pages = pagesHere();
  // An equal count, together with the loop below finding each heading, means that there is no page
  // beyond these five.
  EXPECT_EQ(pages.size(), headings.size());
  for (const auto& [name, heading] : headings) {
    EXPECT_EQ(headingOf(readFile(name)), heading) << name;
  }
  // In Swedish Å is a letter of its own after Z, so Åre is not filed under A.
  EXPECT_TRUE(entriesOn(readFile("A.htm")).empty());
  // The small-letter second name, which pagesHere leaves out of its list.
  EXPECT_TRUE(std::filesystem::exists("z.htm"));
  EXPECT_FALSE(std::filesystem::exists("\xC3\xA5.htm"));  // no second name beyond A to Z
  const std::string zPage = readFile("Z.htm");
  // The charset is the one alphabetRun puts into PageHead.
  EXPECT_NE(zPage.find("<meta charset=\"UTF-8\">"), std::string::npos);
  // As-is: the letters with entries, in the index's order, # first and the others last.
  EXPECT_NE(zPage.find("<a href=\"symbols.htm\">#</a>/<font color=\"#000000\">Z/</font>"
                       "<font color=\"#0000cc\"><a href=\"%C3%85.htm\">\xC3\x85</a>/"
                       "<a href=\"others.htm\">\xE2\x80\xA6</a>/"),
            std::string::npos)
      << zPage;
}

// With the full bar, letters without entries are listed too: Zealand is the one title, yet A, Y, Æ
// and Å are linked. The symbols and others pages hold no titles here and must be absent from the
// bar.
TEST(AlphabetRun, FullBarListsEveryLetterAndTheOthersOnlyWithEntries) {
  ScratchDir dir;
  ASSERT_EQ(alphabetRun("da", dataOf({"Zealand"}), 0, batchSteps(pagesAsked(true, true))).end,
            RunOutcome::kCompleted);
  const std::string page = readFile("Z.htm");
  for (const char* link : {"<a href=\"a.htm\">A</a>/", "<a href=\"y.htm\">Y</a>/",
                           "<a href=\"%C3%86.htm\">\xC3\x86</a>/", "<a href=\"%C3%85.htm\">"}) {
    EXPECT_NE(page.find(link), std::string::npos) << link;
  }
  EXPECT_EQ(page.find("symbols.htm"), std::string::npos);
  EXPECT_EQ(page.find("others.htm"), std::string::npos);
}

TEST(AlphabetRun, TheLargeFileHoldsEveryTitleInTheCollatorsOrder) {
  ScratchDir dir;
  const std::vector<std::string> titles = {"\xC3\x96l", "Zucker", "ofen", "Apfel",
                                           "\xC3\xA4hnlich"};
  ASSERT_EQ(alphabetRun("de", dataOf(titles), 0, batchSteps(pagesAsked(false))).end,
            RunOutcome::kCompleted);
  // German sorts ä with a and ö with o, and case does not part the letters: ähnlich, Apfel, ofen,
  // Öl, Zucker. A byte order would put Apfel and Zucker first.
  EXPECT_EQ(entriesOn(readFile(kLargeFileName)), (std::vector<std::size_t>{4, 3, 2, 0, 1}));
  // The large file is the one page made when letter pages are turned off.
  EXPECT_TRUE(pagesHere().size() == 1);
}

// A wrk.wrk in byte order is out of order for Swedish (\xC3\x84 sorts before
// \xC3\x85 by bytes, after it in Swedish): the run stops before any page.
TEST(AlphabetRun, ASortedFileWhoseLettersGoBackwardsStopsTheRun) {
  ScratchDir dir;
  RunSteps steps = batchSteps(pagesAsked());
  // Replaces the sort step by one that sees an empty alphabet, which makes runOwnSort compare
  // bytes. The alphabet is put back afterwards, whatever the result, because the later steps need
  // it to judge the order.
  steps.sort = [](RunContext& ctx) {
    std::string alphabet;
    std::swap(alphabet, ctx.alphabet);
    PhaseResult sorted = runOwnSort(ctx);  // by bytes
    std::swap(alphabet, ctx.alphabet);
    return sorted;
  };
  AlphabetRunResult run = alphabetRun("sv", dataOf({"\xC3\x85re", "\xC3\x84rla"}), 0, steps);
  EXPECT_EQ(run.end, RunOutcome::kSortedFileRejected) << run.err;
  EXPECT_NE(run.err.find("wrk.wrk is out of letter order at line 2: run again to sort it anew."),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(pagesHere().empty());
}
}  // namespace
