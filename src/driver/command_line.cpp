/*
 * Turns the arguments into a CommandLine. CLI11 splits them up and fills local variables, letting
 * unknown words and repeated options through; usageProblem then looks for the first mistake left;
 * only after that are the results copied into the command for an import, a batch run or a run on
 * the screen. A mistake at either stage ends in usageError, which prints one message and sets the
 * usage exit status. The order matters, because overridesFrom converts texts that usageProblem has
 * checked.
 */
#include "driver/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "driver/usage_errors.h"
#include "driver/version.h"
#include "markup/page_head.h"

namespace {
constexpr const char* kDescription =
    "Makes alphabetical index pages from quorvel.htl in the current directory.\n"
    "Without options it runs full-screen: the options are set on its screen\n"
    "(Alt+1 ... Alt+0 stand for F1 ... F10) and kept in quorvel.cfg.";
constexpr const char* kFooter =
    "A batch run takes its options from quorvel.cfg (defaults without one); its\n"
    "flags change them for that run only, and quorvel.cfg is not rewritten. It\n"
    "sorts quorvel.wrk itself (as LC_ALL=C sort -s -k1.N would) and prints the\n"
    "screen's lines on standard error.\n"
    "Exit status: 0 done, 1 failed, 2 usage error. See quorvel(1).";
constexpr const char* kImportGroup = "Making quorvel.htl";
constexpr const char* kBatchGroup = "Running without a terminal";
constexpr const char* kPagesGroup = "The pages, on the screen and in a batch run";
constexpr std::size_t kHelpColumn = 28;

// Help lines that show each option's value name alone, not its checks.
class HelpFormatter final : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(kHelpColumn); }
  // Options without a value name get nothing; the others get a blank first, to part the value name
  // from the option's names.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_option_text().empty() ? "" : " " + option->get_option_text();
  }
};

// The flags that only a batch run takes, and whether each was given.
struct BatchFlags {
  bool letterPages = false;
  bool largeFile = false;
  // The three texts are kept as typed, so that a message can quote a bad one. Whether one was
  // given is asked of app.count, since an empty text can be a given value, as in --target "".
  std::string bar;
  bool compress = false;
  bool noCompress = false;
  std::string target;
  std::string bottom;
};

// Assigns only the settings whose flags were given; the rest stay as SettingsOverrides starts
// them. Call it after usageProblem has passed: bottom is then one to three digits worth 10 to 999,
// so stoi cannot throw and the cast to 16 bits loses nothing.
SettingsOverrides overridesFrom(const CLI::App& app, const BatchFlags& flags) {
  SettingsOverrides overrides;
  // At most one of the pair is set by now, so letterPages answers for both: --large-file alone
  // gives false.
  if (flags.letterPages || flags.largeFile) overrides.letterPages = flags.letterPages;
  if (app.count("--bar") > 0) overrides.fullBar = flags.bar == "full";
  if (flags.compress || flags.noCompress) overrides.compress = flags.compress;
  if (app.count("--target") > 0) overrides.target = flags.target;
  if (app.count("--bottom") > 0) {
    overrides.bottomSelector = static_cast<std::uint16_t>(std::stoi(flags.bottom));
  }
  return overrides;
}

// Every long option, for the answer to a mistyped one.
std::vector<std::string> optionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    const std::vector<std::string>& longNames = option->get_lnames();
    // CLI11 keeps long names without their dashes; they are put back to match what a user types.
    std::transform(longNames.begin(), longNames.end(), std::back_inserter(names),
                   [](const std::string& name) { return "--" + name; });
  }
  return names;
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The value option given last without its value ("--import" at the end, or
// "--bottom=").
std::string optionMissingItsValue(const CLI::App& app, int argc, const char* const* argv) {
  // Goes from the last argument down to 1, as argv[0] is the program's name; of two candidates the
  // later one is named.
  for (int i = argc - 1; i > 0; --i) {
    std::string_view arg = argv[i];
    // Without a '=' find gives npos and substr takes the whole argument, so "--bottom" and
    // "--bottom=" both give "--bottom".
    std::string_view name = arg.substr(0, arg.find('='));
    const CLI::Option* option =
        name.starts_with("-") ? app.get_option_no_throw(std::string(name)) : nullptr;
    if (option != nullptr && option->get_type_size() > 0 && (i == argc - 1 || arg.ends_with('='))) {
      return std::string(name);
    }
  }
  return {};
}

bool isNumberIn(const std::string& text, int lowest, int highest) {
  // The length limit keeps stoi within 999, and the empty text needs its own test because all_of
  // accepts it. Leading zeros pass within three characters: "010" is 10, while "+50" and "0100"
  // are refused.
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  int value = std::stoi(text);
  return value >= lowest && value <= highest;
}

// What is wrong with a command line the library took, first thing first;
// empty when nothing is.
std::string usageProblem(const CLI::App& app, const BatchFlags& flags) {
  // known holds views into the strings of names, so names must stay unchanged while known is in
  // use.
  std::vector<std::string> names = optionNames(app);
  std::vector<std::string_view> known(names.begin(), names.end());
  for (const std::string& extra : app.remaining()) {
    if (extra == "--") continue;
    if (extra.starts_with("-")) {
      // Cut at the '=', so that "--botom=20" is looked up and reported as "--botom".
      return unknownOptionMessage(extra.substr(0, extra.find('=')), known);
    }
    return "unexpected argument " + extra + " (quorvel reads quorvel.htl by itself)";
  }
  // The count sees every occurrence although only the last value is kept: "--bar full --bar as-is"
  // is refused, not read as as-is.
  for (const char* name :
       {"--import", "--output", "--folder", "--bar", "--target", "--bottom", "--charset"}) {
    if (app.count(name) > 1) return std::string(name) + " is given more than once";
  }
  // A value option followed by another option took that option as its value.
  for (const char* name : {"--import", "--output", "--folder", "--bar", "--bottom", "--charset"}) {
    if (app.count(name) == 0) continue;
    const std::string value = app.get_option(name)->as<std::string>();
    // Only a value that is exactly an option's name is refused: "--bar --batch" is caught here,
    // while an import file called "--notes" passes.
    if (value.starts_with("--") && app.get_option_no_throw(value) != nullptr) {
      return std::string(name) + " needs a value: " + app.get_option(name)->get_option_text();
    }
  }
  // Import together with batch is refused first, so the tests below can count on at most one of
  // the two.
  const bool import = app.count("--import") > 0;
  const bool batch = app.count("--batch") > 0;
  if (import && batch) return "--import and --batch cannot be used together";
  if (app.count("--keep-script-links") > 0 && !import) {
    return "--keep-script-links is for --import";
  }
  if (app.count("--quiet") > 0 && !import && !batch) return "--quiet is for --batch or --import";
  for (const char* name : {"--charset", "--viewport"}) {
    if (app.count(name) > 0 && import) return std::string(name) + " is for the pages, not --import";
  }
  // Tested by count, so an empty name given on purpose goes to isCharsetName too, instead of
  // passing for no charset declared.
  if (app.count("--charset") > 0 &&
      !isCharsetName(app.get_option("--charset")->as<std::string>())) {
    return "--charset takes a charset's name such as utf-8, not \"" +
           app.get_option("--charset")->as<std::string>() + "\"";
  }
  for (const char* name : {"--output", "--folder"}) {
    if (app.count(name) > 0 && !import) return std::string(name) + " is for --import";
  }
  // Refused rather than ignored: overridesFrom is called for a batch run only, so elsewhere these
  // flags would have no effect.
  for (const char* name : {"--letter-pages", "--large-file", "--bar", "--compress", "--no-compress",
                           "--target", "--bottom"}) {
    if (app.count(name) > 0 && !batch) {
      return std::string(name) + " is for a batch run: add --batch";
    }
  }
  // Both flags fill one override. With both set, overridesFrom would take letterPages and drop
  // --large-file without a word.
  if (flags.letterPages && flags.largeFile) {
    return "--letter-pages and --large-file cannot be used together";
  }
  if (flags.compress && flags.noCompress) {
    return "--compress and --no-compress cannot be used together";
  }
  // With only these two words let through, overridesFrom can read whatever is not "full" as as-is.
  if (app.count("--bar") > 0 && flags.bar != "as-is" && flags.bar != "full") {
    return "--bar takes as-is or full, not " + flags.bar;
  }
  if (app.count("--target") > 0 && !isLinkTarget(flags.target)) {
    return "--target takes at most 16 characters, none a blank or a control character, not " +
           quoted(flags.target);
  }
  if (app.count("--bottom") > 0 &&
      !isNumberIn(flags.bottom, kLowestBottomSelector, kHighestBottomSelector)) {
    return "--bottom takes a number from 10 to 999, not " + flags.bottom;
  }
  return {};
}
}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  CLI::App app(kDescription, "quorvel");
  app.formatter(std::make_shared<HelpFormatter>());
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("quorvel ") + kQuorvelVersion,
                       "Print the version and exit");
  // Unknown words, values and combinations are judged below, in the
  // program's own words, not the library's.
  app.allow_extras();

  std::string importFile;
  std::string folder;
  std::string importOutput;
  bool keepScriptLinks = false;
  bool batch = false;
  BatchFlags flags;

  // TakeLast stops the library from refusing a repeated option itself, which leaves that to
  // usageProblem. The value name serves twice, in the help and in the "needs a value" messages.
  auto valueOption = [&](const char* name, std::string& value, const char* help,
                         const char* valueName, const char* group) {
    return app.add_option(name, value, help)
        ->option_text(valueName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group(group);
  };
  valueOption("--import", importFile,
              "Print a data file made from the links of FILE (or: firefox, chromium, chrome)",
              "FILE", kImportGroup);
  valueOption("--folder", folder, "Only the links of this bookmark folder (A/B: by its path)",
              "NAME", kImportGroup);
  valueOption("-o,--output", importOutput,
              "Write it to OUT instead (quorvel.htl), whole or not at all", "OUT", kImportGroup);
  app.add_flag("--keep-script-links", keepScriptLinks,
               "Keep javascript:, vbscript: and data: links")
      ->group(kImportGroup);

  app.add_flag("--batch", batch, "The whole run without a terminal (scripts, cron)")
      ->group(kBatchGroup);
  bool quiet = false;
  app.add_flag("--quiet", quiet, "Nothing on standard error unless the run fails (cron)")
      ->group(kBatchGroup);
  PageHead head;
  valueOption("--charset", head.charset,
              "Every page declares its charset NAME (utf-8 for an import's data)", "NAME",
              kPagesGroup);
  app.add_flag("--viewport", head.viewport, "Every page laid out at a phone's own width")
      ->group(kPagesGroup);
  app.add_flag("--letter-pages", flags.letterPages, "One page per letter: A.htm ... Z.htm")
      ->group(kBatchGroup);
  app.add_flag("--large-file", flags.largeFile, "One large file: quorvel.htm")->group(kBatchGroup);
  valueOption("--bar", flags.bar, "Letter bar: letters with entries, or all 26", "as-is|full",
              kBatchGroup);
  app.add_flag("--compress", flags.compress, "Entry lines without their line ends")
      ->group(kBatchGroup);
  app.add_flag("--no-compress", flags.noCompress, "Entry lines whole")->group(kBatchGroup);
  valueOption("--target", flags.target, "Link target, up to 16 characters 21h-FFh; \"\": none",
              "NAME", kBatchGroup);
  valueOption("--bottom", flags.bottom, "Bottom bar on pages of over 2N entries (10-999)", "N",
              kBatchGroup);

  CommandLine command;
  // Returns a copy of the command filled in for an exit, so that each caller can simply return the
  // result.
  auto usageError = [&](const std::string& message) {
    err << "quorvel: " << message << "\nRun 'quorvel --help' for the options.\n";
    command.action = CommandLine::Action::kExit;
    command.status = kUsageErrorStatus;
    return command;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also throws for --help and --version, with the code Success; app.exit then prints
    // their text and gives the status.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      command.action = CommandLine::Action::kExit;
      command.status = app.exit(error, out, err);
      return command;
    }
    // Tried before the library's own wording: "--bottom" as the last argument is answered with
    // "--bottom needs a value: N".
    if (std::string missing = optionMissingItsValue(app, argc, argv); !missing.empty()) {
      return usageError(missing + " needs a value: " + app.get_option(missing)->get_option_text());
    }
    return usageError(error.what());
  }
  // Needs a parse that succeeded, as it works from the counts and values stored by it.
  if (std::string problem = usageProblem(app, flags); !problem.empty()) {
    return usageError(problem);
  }
  // This branch and the batch one below cannot both run, as usageProblem has refused that pair.
  // With neither, the action stays as CommandLine starts it.
  if (app.count("--import") > 0) {
    command.action = CommandLine::Action::kImport;
    command.importFile = importFile;
    command.importOutput = importOutput;
    command.keepScriptLinks = keepScriptLinks;
    command.quiet = quiet;
    command.folder = folder;
  } else {
    // Reached by batch and screen runs alike, since both make pages.
    command.pageHead = head;
  }
  if (batch) {
    command.action = CommandLine::Action::kBatch;
    command.overrides = overridesFrom(app, flags);
    command.quiet = quiet;
  }
  return command;
}
