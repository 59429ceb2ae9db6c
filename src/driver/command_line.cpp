#include "driver/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>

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
constexpr const char* kImportGroup = "Making quorvel.htl";
constexpr const char* kBatchGroup = "Running without a terminal";
constexpr std::size_t kHelpColumn = 28;

// Help lines that show each option's value name alone, not its checks.
class HelpFormatter final : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(kHelpColumn); }
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_option_text().empty() ? "" : " " + option->get_option_text();
  }
};

// The flags that only a batch run takes, and whether each was given.
struct BatchFlags {
  bool letterPages = false;
  bool largeFile = false;
  std::string bar;
  bool compress = false;
  bool noCompress = false;
  std::string target;
  std::uint16_t bottom = 0;
};

SettingsOverrides overridesFrom(const CLI::App& app, const BatchFlags& flags) {
  SettingsOverrides overrides;
  if (flags.letterPages || flags.largeFile) overrides.letterPages = flags.letterPages;
  if (app.count("--bar") > 0) overrides.fullBar = flags.bar == "full";
  if (flags.compress || flags.noCompress) overrides.compress = flags.compress;
  if (app.count("--target") > 0) overrides.target = flags.target;
  if (app.count("--bottom") > 0) overrides.bottomSelector = flags.bottom;
  return overrides;
}
}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  CLI::App app(kDescription, "quorvel");
  app.formatter(std::make_shared<HelpFormatter>());
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("quorvel ") + kQuorvelVersion,
                       "Print the version and exit");

  std::string importFile;
  bool keepScriptLinks = false;
  bool batch = false;
  BatchFlags flags;

  CLI::Option* import =
      app.add_option("--import", importFile, "Print a data file made from the links of FILE")
          ->option_text("FILE")
          ->group(kImportGroup);
  app.add_flag("--keep-script-links", keepScriptLinks,
               "Keep javascript:, vbscript: and data: links")
      ->needs(import)
      ->group(kImportGroup);

  CLI::Option* batchFlag =
      app.add_flag("--batch", batch, "The whole run without a terminal (scripts, cron)")
          ->excludes(import)
          ->group(kBatchGroup);
  CLI::Option* letterPages =
      app.add_flag("--letter-pages", flags.letterPages, "One page per letter: A.htm ... Z.htm")
          ->needs(batchFlag)
          ->group(kBatchGroup);
  app.add_flag("--large-file", flags.largeFile, "One large file: quorvel.htm")
      ->needs(batchFlag)
      ->excludes(letterPages)
      ->group(kBatchGroup);
  app.add_option("--bar", flags.bar, "Letter bar: letters with entries, or all 26")
      ->option_text("as-is|full")
      ->check(CLI::IsMember({"as-is", "full"}))
      ->needs(batchFlag)
      ->group(kBatchGroup);
  CLI::Option* compress =
      app.add_flag("--compress", flags.compress, "Entry lines without their line ends")
          ->needs(batchFlag)
          ->group(kBatchGroup);
  app.add_flag("--no-compress", flags.noCompress, "Entry lines whole")
      ->needs(batchFlag)
      ->excludes(compress)
      ->group(kBatchGroup);
  app.add_option("--target", flags.target, "Link target, up to 16 characters 21h-FFh; \"\": none")
      ->option_text("NAME")
      ->check(CLI::Validator(
          [](const std::string& name) {
            return isLinkTarget(name) ? std::string()
                                      : std::string(
                                            "a link target is at most 16 characters, "
                                            "none a blank or a control character");
          },
          "", "link target"))
      ->needs(batchFlag)
      ->group(kBatchGroup);
  app.add_option("--bottom", flags.bottom, "Bottom bar on pages of over 2N entries (10-999)")
      ->option_text("N")
      ->check(CLI::Range(kLowestBottomSelector, kHighestBottomSelector))
      ->needs(batchFlag)
      ->group(kBatchGroup);
  CommandLine command;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    command.action = CommandLine::Action::kExit;
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      command.exitStatus = app.exit(error, out, err);
      return command;
    }
    err << "quorvel: " << error.what() << "\nRun 'quorvel --help' for the options.\n";
    command.exitStatus = kUsageErrorStatus;
    return command;
  }
  if (import->count() > 0) {
    command.action = CommandLine::Action::kImport;
    command.importFile = importFile;
    command.keepScriptLinks = keepScriptLinks;
  } else if (batch) {
    command.action = CommandLine::Action::kBatch;
    command.overrides = overridesFrom(app, flags);
  }
  return command;
}
