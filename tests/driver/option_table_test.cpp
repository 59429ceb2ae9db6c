// The option table against what is built from it: each row's run, values and
// partner held by the parser, and the help, the manual page and the README
// showing every row and no other option.
#include "driver/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "driver/command_line.h"
#include "support/file_helpers.h"
#include "support/parsed_command.h"

namespace {
// With no newline, find gives npos and the whole text comes back. The tests compare this line
// alone, so any text printed after an error message does not matter to them.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// A value the row's option takes.
std::string goodValue(const OptionRow& row) {
  // A row whose rule has no accepts function takes the first candidate, "utf-8". An option that
  // refuses all four makes the test fail here but not stop, and an empty value is used; a new kind
  // of value needs a candidate in this list.
  for (const char* value : {"utf-8", "full", "10", "de"}) {
    if (!row.value->accepts || row.value->accepts(value)) return value;
  }
  ADD_FAILURE() << longName(row) << " takes none of the test's values";
  return {};
}

// The option with its value, as one run's command line gives it.
std::vector<std::string> given(const OptionRow& row) {
  std::vector<std::string> args = {std::string(longName(row))};
  if (row.value) args.push_back(goodValue(row));
  return args;
}

// The order matters to inItsRun, which picks the first run that admits an option: the full-screen
// run before batch, and batch before import.
constexpr RunKind kRuns[] = {RunKind::kScreen, RunKind::kBatch, RunKind::kImport};

// The words that ask for a run.
std::vector<std::string> asking(RunKind run) {
  // A run that no row selects gets no words at all, so the command line then holds just the option
  // being tested.
  for (const OptionRow& row : optionTable()) {
    if (row.selects == run) return given(row);
  }
  return {};
}

CommandLine::Action actionOf(RunKind run) {
  switch (run) {
    case RunKind::kBatch:
      return CommandLine::Action::kBatch;
    case RunKind::kImport:
      return CommandLine::Action::kImport;
    case RunKind::kScreen:
      break;
  }
  // Reached for kScreen. The switch has no default, which lets a compiler warn when a new kind of
  // run is left out.
  return CommandLine::Action::kRun;
}

// Takes the left list by value and appends to it, so a chain such as asking(run) + given(row)
// leaves the originals unchanged. Both operands are std types, so the operator is found only
// because the callers are in this namespace.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The runs each kind admits, full-screen, batch and import, as the manual
// page says of the options of each kind.
TEST(OptionTable, EachKindOfOptionIsForItsRuns) {
  struct Admits {
    ForRuns runs;
    bool screen, batch, import;
  };
  constexpr Admits kKinds[] = {
      {ForRuns::kEvery, true, true, true},   {ForRuns::kImport, false, false, true},
      {ForRuns::kBatch, false, true, false}, {ForRuns::kBatchOrImport, false, true, true},
      {ForRuns::kPages, true, true, false},
  };
  for (const Admits& kind : kKinds) {
    EXPECT_EQ(isFor(kind.runs, RunKind::kScreen), kind.screen);
    EXPECT_EQ(isFor(kind.runs, RunKind::kBatch), kind.batch);
    EXPECT_EQ(isFor(kind.runs, RunKind::kImport), kind.import);
  }
}

TEST(OptionTable, EveryOptionIsTakenInItsRunsAndRefusedInTheOthers) {
  for (const OptionRow& row : optionTable()) {
    // Help and version are left out, as is each row that selects a run: asking() already puts
    // those in front, and adding one more would repeat it or ask for two runs.
    if (row.id == OptionId::kHelp || row.id == OptionId::kVersion || row.selects) continue;
    for (RunKind run : kRuns) {
      Parsed p = parse(asking(run) + given(row));
      if (isFor(row.runs, run)) {
        EXPECT_EQ(p.err, "") << longName(row);
        EXPECT_EQ(p.command.action, actionOf(run)) << longName(row);
      } else {
        EXPECT_EQ(p.command.status, kUsageErrorStatus) << longName(row);
        // rfind with position 0 can match only at the start, so 0 means that the line begins with
        // this text and npos that it does not.
        EXPECT_EQ(firstLine(p.err).rfind("quorvel: " + std::string(longName(row)) + " is for ", 0),
                  0u)
            << p.err;
      }
    }
  }
}

// The first run an option is for, and the words that ask for it.
std::vector<std::string> inItsRun(const OptionRow& row) {
  for (RunKind run : kRuns) {
    if (isFor(row.runs, run)) return asking(run);
  }
  return {};
}

TEST(OptionTable, EveryValueOptionRefusesASecondValueAndNone) {
  for (const OptionRow& row : optionTable()) {
    if (!row.value) continue;
    const std::string name(longName(row));
    // Asking for a run that admits the option leaves the repetition as the only thing to complain
    // about. The same value is given both times, so even a harmless repeat must be refused.
    Parsed twice = parse(inItsRun(row) + given(row) + given(row));
    EXPECT_EQ(firstLine(twice.err), "quorvel: " + name + " is given more than once");
    // The name comes last, so no word follows that could be taken for its value.
    Parsed none = parse(inItsRun(row) + std::vector<std::string>{name});
    EXPECT_EQ(firstLine(none.err), "quorvel: " + name + " needs a value: " + row.value->name);
    EXPECT_EQ(none.command.status, kUsageErrorStatus);
  }
}

TEST(OptionTable, OptionsThatCannotGoTogetherAreRefusedTogether) {
  for (const OptionRow& row : optionTable()) {
    if (!row.notWith) continue;
    const OptionRow& other = optionRow(*row.notWith);
    // Only the row that carries notWith is walked, and it is given first, which is also the order
    // of the names in the message.
    Parsed p = parse(inItsRun(row) + given(row) + given(other));
    EXPECT_EQ(firstLine(p.err), "quorvel: " + std::string(longName(row)) + " and " +
                                    std::string(longName(other)) + " cannot be used together");
  }
}

// Each limit is tried together with the first value beyond it. All of them come from the settings'
// constants, so changing a limit in only one of the two places fails here.
TEST(OptionTable, TheBottomSelectorsRangeIsTheSettingsOwn) {
  const ValueRule& rule = *optionRow(OptionId::kBottom).value;
  EXPECT_TRUE(rule.accepts(std::to_string(kLowestBottomSelector)));
  EXPECT_TRUE(rule.accepts(std::to_string(kHighestBottomSelector)));
  EXPECT_FALSE(rule.accepts(std::to_string(kLowestBottomSelector - 1)));
  EXPECT_FALSE(rule.accepts(std::to_string(kHighestBottomSelector + 1)));
  const ValueRule& target = *optionRow(OptionId::kTarget).value;
  EXPECT_TRUE(target.accepts(std::string(kLinkTargetPlaces, 'x')));
  EXPECT_FALSE(target.accepts(std::string(kLinkTargetPlaces + 1, 'x')));
}

// The row's names and value name, as the help shows them before its line.
std::string helpLine(const OptionRow& row) {
  return std::string(row.names) + (row.value ? " " + row.value->name : "");
}

TEST(OptionTable, HelpShowsEveryRowAndNothingElse) {
  const std::string help = parse({std::string(longName(OptionId::kHelp))}).out;
  std::vector<std::string> shown;  // the lines of the options
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  -")) shown.push_back(line);
  }
  // Equal counts, together with every row being found below, leave no room for an option line that
  // the table lacks.
  EXPECT_EQ(shown.size(), optionTable().size()) << help;
  for (const OptionRow& row : optionTable()) {
    // The closing blank keeps a name from matching a longer one that begins with it: "--ab " does
    // not match a line showing "--abc ".
    const std::string names = "  " + helpLine(row) + " ";
    auto line = std::find_if(shown.begin(), shown.end(),
                             [&](const std::string& text) { return text.starts_with(names); });
    ASSERT_NE(line, shown.end()) << helpLine(row) << " missing from\n" << help;
    // Skips the padding after the names. What remains must equal the row's help exactly, so that
    // text has to fit on one line.
    EXPECT_EQ(line->substr(line->find_first_not_of(' ', names.size())), row.help);
  }
}

// The option names on a roff line, its \- read as -.
std::vector<std::string> optionNamesIn(std::string line) {
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  std::vector<std::string> names;
  // A name counts only at the start of the line or after a blank, a quote or an opening bracket,
  // so the inner dashes of --keep-script-links start no new name. Only the group is kept, without
  // the character before it. A name right after a font escape such as \fB is not found, and
  // neither is one in capitals.
  const std::regex name(R"((?:^|[\s"\[])(--?[a-z][a-z-]*))");
  for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

// The lines of a manual page's section.
std::vector<std::string> section(const std::string& page, const std::string& title) {
  std::vector<std::string> lines;
  // The + 1 steps over the newline before the heading, so the first getline below drops the
  // heading itself and the lines start after it.
  std::istringstream in(page.substr(page.find("\n.SH " + title + "\n") + 1));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && !line.starts_with(".SH ")) lines.push_back(line);
  return lines;
}

std::set<std::string> tableNames() {
  std::set<std::string> names;
  for (const OptionRow& row : optionTable()) {
    names.emplace(longName(row));
    if (!shortName(row).empty()) names.emplace(shortName(row));
  }
  return names;
}

std::string root() {
  return std::string(QUORVEL_FIXTURES) + "/../../";
}

// Each option of the OPTIONS section is a .TP entry: its tag names it, with
// the value name in lower case after it.
TEST(OptionTable, TheManualPageDocumentsEveryRowAndNoOtherOption) {
  const std::string page = readFile(root() + "docs/quorvel.1.in");
  std::vector<std::string> options = section(page, "OPTIONS");
  ASSERT_FALSE(options.empty());
  // A multiset, so that an option documented twice counts 2 and fails the check for exactly 1.
  std::multiset<std::string> tagged;
  std::string tags;  // every tag, roff's fonts, quotes and blanks left out
  // Stops one line early because the tag is the line after .TP, and a .TP on the last line has
  // none.
  for (std::size_t i = 0; i + 1 < options.size(); ++i) {
    if (options[i] != ".TP") continue;
    for (const std::string& name : optionNamesIn(options[i + 1])) tagged.insert(name);
    // Squeezes the tag so that a name and its value touch whatever the markup: .BR \-\-x " value"
    // becomes .BR--xvalue, in which --xvalue can be searched for. The newline keeps one tag from
    // running into the next.
    tags += std::regex_replace(std::regex_replace(options[i + 1], std::regex(R"(\\-)"), "-"),
                               std::regex(R"(\\f[BIRP]|[" ])"), "") +
            "\n";
  }
  for (const std::string& name : tableNames()) {
    EXPECT_EQ(tagged.count(name), 1u) << name << " in the manual page's OPTIONS";
  }
  for (const std::string& name : tagged) {
    EXPECT_TRUE(tableNames().contains(name)) << name << " is in the manual page, not the table";
  }
  for (const OptionRow& row : optionTable()) {
    if (!row.value) continue;
    std::string value = row.value->name;
    // tolower is undefined for negative values, hence the unsigned char.
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_NE(tags.find(std::string(longName(row)) + value), std::string::npos)
        << longName(row) << " is not shown with its value " << value;
  }
  // Checked in one direction only: each name in the SYNOPSIS must be in the table, but the
  // SYNOPSIS need not show every option.
  for (const std::string& line : section(page, "SYNOPSIS")) {
    for (const std::string& name : optionNamesIn(line)) {
      EXPECT_TRUE(tableNames().contains(name)) << name << " is in the SYNOPSIS, not the table";
    }
  }
}

TEST(OptionTable, TheReadmeShowsEveryRow) {
  const std::string readme = readFile(root() + "README.md");
  for (const OptionRow& row : optionTable()) {
    // Only the long name is looked for, anywhere in the text; short names and values are not
    // required.
    EXPECT_NE(readme.find(std::string(longName(row))), std::string::npos) << longName(row);
  }
}
}  // namespace
