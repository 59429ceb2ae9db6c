/*
 * Turns the program's arguments into a CommandLine, with CLI11 doing the parsing and the option
 * table supplying the names, help texts and value names. parseCommandLine registers each table row
 * and keeps its result at the same index in a vector of OptionGiven. After the parse it fills in
 * the counts and lets usageProblem judge the result; only then does commandFrom read it, by option
 * id, through Given. Help, version and usage errors end early instead, with the action kExit and a
 * status.
 */
#include "driver/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "driver/option_table.h"
#include "driver/usage_checks.h"
#include "driver/version.h"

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
constexpr std::size_t kHelpColumn = 28;
constexpr const char* kAlphabetCharset = "UTF-8";

// Help lines that show each option's value name alone, not its checks.
class HelpFormatter final : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(kHelpColumn); }
  // The option's names come right before this text in the help, hence the leading space; an option
  // without a value text adds nothing.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_option_text().empty() ? "" : " " + option->get_option_text();
  }
};

// One row of the option table given to CLI11, its value or flag kept in given.
CLI::Option* addOption(CLI::App& app, const OptionRow& row, OptionGiven& given) {
  const std::string names(row.names);
  CLI::Option* option = nullptr;
  // Help and version keep nothing in given: CLI11 reports them by throwing out of the parse, and
  // parseCommandLine catches that.
  if (row.id == OptionId::kHelp) {
    option = app.set_help_flag(names, row.help);
  } else if (row.id == OptionId::kVersion) {
    option = app.set_version_flag(names, std::string("quorvel ") + kQuorvelVersion, row.help);
  } else if (row.value) {
    // CLI11 keeps a reference to given.value and writes to it during the parse, so given must stay
    // where it is until then. TakeLast lets an option be repeated: A and then B leaves B, where
    // the default policy for a single value would be an error.
    option = app.add_option(names, given.value, row.help)
                 ->option_text(row.value->name)
                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  } else {
    option = app.add_flag(names, given.flag, row.help);
  }
  return option->group(std::string(row.group));
}

// What the parser found, by the rows' names.
class Given {
 public:
  // Only a view: the vector behind it must outlive this object and be in table order, since
  // optionIndex picks the element.
  explicit Given(std::span<const OptionGiven> given) : given_(given) {}
  // Tells an option given with an empty value from one not given; value() is empty for both.
  bool has(OptionId id) const { return given_[optionIndex(id)].count > 0; }
  const std::string& value(OptionId id) const { return given_[optionIndex(id)].value; }
  bool flag(OptionId id) const { return given_[optionIndex(id)].flag; }

 private:
  std::span<const OptionGiven> given_;
};

// Sets only the fields whose options were given and leaves the others as SettingsOverrides makes
// them.
SettingsOverrides overridesFrom(const Given& given) {
  SettingsOverrides overrides;
  // Two opposite flags share one setting: kLetterPages makes it true, kLargeFile alone makes it
  // false, and neither leaves it untouched.
  if (given.flag(OptionId::kLetterPages) || given.flag(OptionId::kLargeFile)) {
    overrides.letterPages = given.flag(OptionId::kLetterPages);
  }
  if (given.has(OptionId::kBar)) overrides.fullBar = given.value(OptionId::kBar) == kFullBar;
  if (given.flag(OptionId::kCompress) || given.flag(OptionId::kNoCompress)) {
    overrides.compress = given.flag(OptionId::kCompress);
  }
  if (given.has(OptionId::kTarget)) overrides.target = given.value(OptionId::kTarget);
  if (given.has(OptionId::kBottom)) {
    // Needs a number from 0 to 65535: stoi throws on text that does not start with one, outside
    // the parser's try block, and the cast would wrap 65536 to 0.
    overrides.bottomSelector =
        static_cast<std::uint16_t>(std::stoi(given.value(OptionId::kBottom)));
  }
  return overrides;
}

// What a command line without a usage problem asks for.
CommandLine commandFrom(const Given& given) {
  CommandLine command;
  if (given.has(OptionId::kImport)) {
    command.action = CommandLine::Action::kImport;
    command.importFile = given.value(OptionId::kImport);
    command.importOutput = given.value(OptionId::kOutput);
    command.keepScriptLinks = given.flag(OptionId::kKeepScriptLinks);
    command.quiet = given.flag(OptionId::kQuiet);
    command.folder = given.value(OptionId::kFolder);
    command.profile = given.value(OptionId::kProfile);
    command.listProfiles = given.flag(OptionId::kListProfiles);
  } else {
    command.pageHead = {given.value(OptionId::kCharset), given.flag(OptionId::kViewport),
                        given.flag(OptionId::kResponsive), given.value(OptionId::kTitle)};
  }
  // Has to follow the page head's assignment, because the charset test below reads it and may fill
  // it in.
  if (given.flag(OptionId::kBatch)) {
    command.action = CommandLine::Action::kBatch;
    command.overrides = overridesFrom(given);
    command.quiet = given.flag(OptionId::kQuiet);
    command.alphabet = given.value(OptionId::kAlphabet);
    // The letters of other alphabets are UTF-8, and the pages say so.
    if (!command.alphabet.empty() && command.pageHead.charset.empty()) {
      command.pageHead.charset = kAlphabetCharset;
    }
  }
  return command;
}

// The value option given last without its value (the last word, or one
// ending in "=").
// A flag given a value the library refuses ("--flag=x"): the words for it.
std::string flagGivenAValue(int argc, const char* const* argv) {
  std::span<const OptionRow> table = optionTable();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Words after a bare "--" are not options, so the search ends there.
    if (arg == "--") break;
    std::size_t equals = arg.find('=');
    if (!arg.starts_with("--") || equals == std::string_view::npos) continue;
    std::string_view name = arg.substr(0, equals);
    if (std::any_of(table.begin(), table.end(),
                    [name](const OptionRow& row) { return !row.value && longName(row) == name; })) {
      return std::string(name) + " takes no value";
    }
  }
  return {};
}

// Searches from the last word back and returns the option's name without "=", or an empty string
// when no word fits. It serves only to word an error after the parse has failed.
std::string optionMissingItsValue(const CLI::App& app, int argc, const char* const* argv) {
  for (int i = argc - 1; i > 0; --i) {
    std::string_view arg = argv[i];
    std::string_view name = arg.substr(0, arg.find('='));
    const CLI::Option* option =
        name.starts_with("-") ? app.get_option_no_throw(std::string(name)) : nullptr;
    // A flag has type size 0 and is passed over. For "--x=" the name looked up is "--x", and the
    // trailing "=" marks the value as missing wherever the word stands.
    if (option != nullptr && option->get_type_size() > 0 && (i == argc - 1 || arg.ends_with('='))) {
      return std::string(name);
    }
  }
  return {};
}
}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  CLI::App app(kDescription, "quorvel");
  app.formatter(std::make_shared<HelpFormatter>());
  app.footer(kFooter);
  // Unknown words, values and combinations are judged by usageProblem, in the
  // program's own words, not the library's.
  app.allow_extras();
  std::span<const OptionRow> table = optionTable();
  // Sized in full before any option is added: growing it later would move the elements CLI11
  // refers to.
  std::vector<OptionGiven> given(table.size());
  std::vector<CLI::Option*> options;
  for (std::size_t i = 0; i < table.size(); ++i) {
    options.push_back(addOption(app, table[i], given[i]));
  }

  CommandLine command;
  auto usageError = [&](const std::string& message) {
    err << "quorvel: " << message << "\nRun 'quorvel " << longName(OptionId::kHelp)
        << "' for the options.\n";
    command.action = CommandLine::Action::kExit;
    command.status = kUsageErrorStatus;
    return command;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also throws for help and version, with the exit code Success; app.exit then prints
    // their text to out.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      command.action = CommandLine::Action::kExit;
      command.status = app.exit(error, out, err);
      return command;
    }
    // The more specific explanations are tried first; the library's own message is the fallback.
    if (std::string flag = flagGivenAValue(argc, argv); !flag.empty()) return usageError(flag);
    if (std::string missing = optionMissingItsValue(app, argc, argv); !missing.empty()) {
      return usageError(missing + " needs a value: " + app.get_option(missing)->get_option_text());
    }
    return usageError(error.what());
  }
  // Counts exist only after the parse, and both usageProblem and Given::has depend on them.
  for (std::size_t i = 0; i < table.size(); ++i) given[i].count = options[i]->count();
  if (std::string problem = usageProblem(app.remaining(), given); !problem.empty()) {
    return usageError(problem);
  }
  return commandFrom(Given(given));
}
