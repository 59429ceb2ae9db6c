// Every option of the command line, declared once: its names, its value and
// what the value may be, its help line and group, the runs it is for and the
// option it cannot be given with. The parser, the usage checks, the answer to
// a mistyped option, the help and the manual page's test all read this table,
// so an option is added as one row in option_table.cpp, plus what the command
// line does with it (command_line.cpp). No other file spells an option's name.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Each row's name in the code.
enum class OptionId {
  kHelp,
  kVersion,
  kImport,
  kFolder,
  kProfile,
  kListProfiles,
  kOutput,
  kKeepScriptLinks,
  kBatch,
  kQuiet,
  kCharset,
  kViewport,
  kResponsive,
  kTitle,
  kLetterPages,
  kLargeFile,
  kBar,
  kCompress,
  kNoCompress,
  kTarget,
  kBottom,
  kAlphabet,
};

// The runs a command line can ask for; an option that selects one asks for it,
// and without one the full-screen run is asked for.
enum class RunKind { kScreen, kBatch, kImport };

// The runs an option is for. An option of each kind but kEvery is refused in
// the other runs, in words of its own (usage_checks.cpp).
enum class ForRuns {
  kEvery,
  kImport,
  kBatch,
  kBatchOrImport,
  kPages,  // the runs that make pages: the full-screen run and a batch run
};

bool isFor(ForRuns runs, RunKind run);

// What a value option takes. A refused value is said as
// "<option> takes <takes>, not <value>".
struct ValueRule {
  std::string name;                                 // in the help and "needs a value: <name>"
  std::function<bool(std::string_view)> accepts{};  // empty: any value
  std::string takes{};                              // "a number from <lowest> to <highest>"
  bool quoted = false;  // a refused value said in quotes: free text, blanks and all
  // The part of a refused value its refusal names (a list's wrong item);
  // empty: the whole value.
  std::function<std::string(std::string_view)> refusedPart{};
  // A value spelled as another option's long name is a value, not a sign that
  // the option's own value is missing.
  bool takesOptionNames = false;
};

struct OptionRow {
  OptionId id;
  std::string_view names;            // as CLI11 takes them: "-s,--long", or the long name alone
  std::optional<ValueRule> value{};  // none: a flag
  std::string help;                  // the help line
  std::string_view group;            // the help's heading over it
  ForRuns runs = ForRuns::kEvery;
  std::optional<RunKind> selects{};   // the run it asks for
  std::optional<OptionId> notWith{};  // an option it cannot be given with
};

// The rows in the order of the help, which the usage checks follow too.
std::span<const OptionRow> optionTable();

std::size_t optionIndex(OptionId id);  // its row's place in optionTable()
const OptionRow& optionRow(OptionId id);
std::string_view longName(const OptionRow& row);  // with its two dashes
std::string_view longName(OptionId id);
std::string_view shortName(const OptionRow& row);  // with its dash; empty when it has none

// The two letter bars a batch run can be asked for.
inline constexpr std::string_view kAsIsBar = "as-is";
inline constexpr std::string_view kFullBar = "full";
