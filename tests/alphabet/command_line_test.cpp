// --alphabet on the command line: a batch run's flag, its locales checked
// against ICU's, and what a run asked for it is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphabet/locales.h"
#include "support/parsed_command.h"

namespace {
TEST(AlphabetFlag, TakesTheLocalesICUHasAnAlphabetFor) {
  for (const char* locales : {"de", "sv", "en,ru", "ja,en", "zh", "de_AT", "fr,da,ru"}) {
    Parsed p = parse({"--batch", "--alphabet", locales});
    EXPECT_EQ(p.err, "") << locales;
    EXPECT_EQ(p.command.action, CommandLine::Action::kBatch) << locales;
    EXPECT_EQ(p.command.alphabet, locales);
    EXPECT_EQ(p.command.pageHead.charset, "UTF-8") << "the pages say they are UTF-8";
  }
  // A charset asked for is kept.
  EXPECT_EQ(parse({"--batch", "--alphabet", "de", "--charset", "utf-8"}).command.pageHead.charset,
            "utf-8");
  // Without it nothing changes.
  Parsed plain = parse({"--batch"});
  EXPECT_EQ(plain.command.alphabet, "");
  EXPECT_EQ(plain.command.pageHead.charset, "");
}

TEST(AlphabetFlag, AnUnknownLocaleIsAUsageErrorNamingIt) {
  struct Case {
    const char* locales;
    const char* named;
  };
  // ICU would quietly use its root collator for each of these.
  const Case kCases[] = {{"xx", "\"xx\""},    {"en,qq", "\"qq\""}, {"klingon", "\"klingon\""},
                         {"en,", "\"\""},     {"", "\"\""},        {"de,,sv", "\"\""},
                         {"root", "\"root\""}};
  for (const Case& c : kCases) {
    Parsed p = parse({"--batch", "--alphabet", c.locales});
    EXPECT_EQ(p.command.status, kUsageErrorStatus) << c.locales;
    EXPECT_EQ(p.err.rfind("quorvel: --alphabet takes locales ICU has an alphabet for", 0), 0u)
        << p.err;
    EXPECT_NE(p.err.find(std::string("not ") + c.named + "\n"), std::string::npos) << p.err;
  }
  EXPECT_EQ(unknownLocale("sv,xx,yy"), "xx");
  EXPECT_EQ(unknownLocale("sv,ru"), std::nullopt);
}

TEST(AlphabetFlag, IsForABatchRunAlone) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--alphabet", "de"},
        std::vector<std::string>{"--import", "x.html", "--alphabet", "de"}}) {
    Parsed p = parse(args);
    EXPECT_EQ(p.command.status, kUsageErrorStatus);
    EXPECT_EQ(p.err.rfind("quorvel: --alphabet is for a batch run", 0), 0u) << p.err;
  }
}
}  // namespace
