#include "driver/option_table.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "alphabet/locales.h"
#include "core/settings.h"
#include "markup/page_head.h"
#include "options/settings_overrides.h"

namespace {
// The help's headings, in the order they are shown.
constexpr std::string_view kGeneralGroup = "Options";  // CLI11's own heading
constexpr std::string_view kImportGroup = "Making quorvel.htl";
constexpr std::string_view kBatchGroup = "Running without a terminal";
constexpr std::string_view kPagesGroup = "The pages, on the screen and in a batch run";

// Any text: a file's name, a folder's.
ValueRule anyText(std::string name) {
  return {.name = std::move(name)};
}

// A name that may hold anything but nothing: an empty one (an unset variable
// in a cron line) would mean something else, every folder or standard output.
ValueRule aName(std::string name, std::string takes) {
  return {.name = std::move(name),
          .accepts = [](std::string_view value) { return !value.empty(); },
          .takes = std::move(takes),
          .quoted = true};
}

// One of a few words, as "a|b" in the help and "a or b" in a refusal.
ValueRule oneOf(std::vector<std::string_view> choices) {
  ValueRule rule;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) {
      rule.name += '|';
      rule.takes += i + 1 == choices.size() ? " or " : ", ";
    }
    rule.name += choices[i];
    rule.takes += choices[i];
  }
  rule.accepts = [choices](std::string_view value) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
  };
  return rule;
}

// A decimal number from lowest to highest, no longer than highest is written.
ValueRule numberFrom(std::string name, int lowest, int highest) {
  const std::size_t longest = std::to_string(highest).size();
  return {.name = std::move(name),
          .accepts =
              [lowest, highest, longest](std::string_view text) {
                if (text.empty() || text.size() > longest ||
                    !std::all_of(text.begin(), text.end(),
                                 [](char c) { return c >= '0' && c <= '9'; })) {
                  return false;
                }
                int value = std::stoi(std::string(text));
                return value >= lowest && value <= highest;
              },
          .takes = "a number from " + std::to_string(lowest) + " to " + std::to_string(highest)};
}

// "lowest-highest", as the help writes a range.
std::string rangeText(int lowest, int highest) {
  return std::to_string(lowest) + "-" + std::to_string(highest);
}

// "21h": a byte as the help writes it.
std::string hexByte(std::uint8_t byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0xF], 'h'};
}

std::vector<OptionRow> makeTable() {
  const std::string targetLength = std::to_string(kLinkTargetPlaces);
  return {
      {.id = OptionId::kHelp,
       .names = "-h,--help",
       .help = "Print this help message and exit",
       .group = kGeneralGroup},
      {.id = OptionId::kVersion,
       .names = "--version",
       .help = "Print the version and exit",
       .group = kGeneralGroup},

      {.id = OptionId::kImport,
       .names = "--import",
       .value = anyText("FILE"),
       .help = "Print a data file made from the links of FILE (or a browser: firefox, chrome...)",
       .group = kImportGroup,
       .selects = RunKind::kImport},
      {.id = OptionId::kFolder,
       .names = "--folder",
       .value = aName("NAME", "a folder's name"),
       .help = "Only the links of this bookmark folder (A/B: by its path)",
       .group = kImportGroup,
       .runs = ForRuns::kImport},
      {.id = OptionId::kProfile,
       .names = "--profile",
       .value = aName("NAME|PATH", "a profile's name or folder"),
       .help = "With a browser: its profile NAME, or the one in folder PATH",
       .group = kImportGroup,
       .runs = ForRuns::kImport},
      {.id = OptionId::kListProfiles,
       .names = "--list-profiles",
       .help = "With a browser: list its profiles and the store each reads",
       .group = kImportGroup,
       .runs = ForRuns::kImport,
       .notWith = OptionId::kProfile},
      {.id = OptionId::kOutput,
       .names = "-o,--output",
       .value = aName("OUT", "a file's name"),
       .help = "Write it to OUT instead (quorvel.htl), whole or not at all",
       .group = kImportGroup,
       .runs = ForRuns::kImport},
      {.id = OptionId::kKeepScriptLinks,
       .names = "--keep-script-links",
       .help = "Keep javascript:, vbscript: and data: links",
       .group = kImportGroup,
       .runs = ForRuns::kImport},

      {.id = OptionId::kBatch,
       .names = "--batch",
       .help = "The whole run without a terminal (scripts, cron)",
       .group = kBatchGroup,
       .selects = RunKind::kBatch},
      {.id = OptionId::kQuiet,
       .names = "--quiet",
       .help = "Nothing on standard error unless the run fails (cron)",
       .group = kBatchGroup,
       .runs = ForRuns::kBatchOrImport},

      {.id = OptionId::kCharset,
       .names = "--charset",
       .value = ValueRule{.name = "NAME",
                          .accepts = isCharsetName,
                          .takes = "a charset's name such as utf-8",
                          .quoted = true},
       .help = "Every page declares its charset NAME (utf-8 for an import's data)",
       .group = kPagesGroup,
       .runs = ForRuns::kPages},
      {.id = OptionId::kViewport,
       .names = "--viewport",
       .help = "Every page laid out at a phone's own width",
       .group = kPagesGroup,
       .runs = ForRuns::kPages},

      {.id = OptionId::kResponsive,
       .names = "--responsive",
       .help = "Pages a phone reads: one column, large letter links, dark in dark mode",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch},
      {.id = OptionId::kTitle,
       .names = "--title",
       .value = ValueRule{.name = "TEXT", .takesOptionNames = true},
       .help = "Every page titled TEXT: its letter (the large file TEXT)",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch},

      {.id = OptionId::kLetterPages,
       .names = "--letter-pages",
       .help = "One page per letter: A.htm ... Z.htm",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch,
       .notWith = OptionId::kLargeFile},
      {.id = OptionId::kLargeFile,
       .names = "--large-file",
       .help = "One large file: quorvel.htm",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch},
      {.id = OptionId::kBar,
       .names = "--bar",
       .value = oneOf({kAsIsBar, kFullBar}),
       .help = "Letter bar: letters with entries, or all 26",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch},
      {.id = OptionId::kCompress,
       .names = "--compress",
       .help = "Entry lines without their line ends",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch,
       .notWith = OptionId::kNoCompress},
      {.id = OptionId::kNoCompress,
       .names = "--no-compress",
       .help = "Entry lines whole",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch},
      {.id = OptionId::kTarget,
       .names = "--target",
       .value = ValueRule{.name = "NAME",
                          .accepts = isLinkTarget,
                          .takes = "at most " + targetLength +
                                   " characters, none a blank or a control character",
                          .quoted = true,
                          .takesOptionNames = true},
       .help = "Link target, up to " + targetLength + " characters " +
               hexByte(kLowestTargetCharacter) + "-" +
               hexByte(std::numeric_limits<std::uint8_t>::max()) + "; \"\": none",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch},
      {.id = OptionId::kBottom,
       .names = "--bottom",
       .value = numberFrom("N", kLowestBottomSelector, kHighestBottomSelector),
       .help = "Bottom bar on pages of over 2N entries (" +
               rangeText(kLowestBottomSelector, kHighestBottomSelector) + ")",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch},
      {.id = OptionId::kAlphabet,
       .names = "--alphabet",
       .value = ValueRule{
           .name = "LOCALES",
           .accepts = [](std::string_view list) { return !unknownLocale(list); },
           .takes = "locales ICU has an alphabet for, such as de, sv or en,ru",
           .quoted = true,
           .refusedPart = [](std::string_view list) { return unknownLocale(list).value_or(""); }},
       .help = "Order and letters of a language (ICU): de, sv, ru, zh, ja, en,ru ...",
       .group = kBatchGroup,
       .runs = ForRuns::kBatch},
  };
}
}  // namespace

bool isFor(ForRuns runs, RunKind run) {
  switch (runs) {
    case ForRuns::kEvery:
      return true;
    case ForRuns::kImport:
      return run == RunKind::kImport;
    case ForRuns::kBatch:
      return run == RunKind::kBatch;
    case ForRuns::kBatchOrImport:
      return run != RunKind::kScreen;
    case ForRuns::kPages:
      return run != RunKind::kImport;
  }
  return false;
}

std::span<const OptionRow> optionTable() {
  static const std::vector<OptionRow> kTable = makeTable();  // a constant, built once
  return kTable;
}

std::size_t optionIndex(OptionId id) {
  std::span<const OptionRow> table = optionTable();
  return static_cast<std::size_t>(
      std::find_if(table.begin(), table.end(),
                   [id](const OptionRow& row) { return row.id == id; }) -
      table.begin());
}

const OptionRow& optionRow(OptionId id) {
  return optionTable()[optionIndex(id)];
}

std::string_view longName(const OptionRow& row) {
  return row.names.substr(row.names.rfind(',') + 1);
}

std::string_view longName(OptionId id) {
  return longName(optionRow(id));
}

std::string_view shortName(const OptionRow& row) {
  std::size_t comma = row.names.rfind(',');
  return comma == std::string_view::npos ? std::string_view() : row.names.substr(0, comma);
}
