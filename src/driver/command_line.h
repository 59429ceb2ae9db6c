// The command line: what it asks the program to do, parsed with CLI11 from
// the option table (driver/option_table.h). With no arguments it asks for the
// full-screen run.
#pragma once

#include <ostream>
#include <string>

#include "options/settings_overrides.h"

inline constexpr int kUsageErrorStatus = 2;

struct CommandLine {
  enum class Action {
    kRun,     // the full-screen run
    kBatch,   // the run without a terminal
    kImport,  // a data file from an HTML file, to standard output or a file
    kExit,    // the help, the version or a usage error: said, nothing more to do
  };
  Action action = Action::kRun;
  SettingsOverrides overrides;  // kBatch
  std::string importFile;       // kImport
  std::string importOutput;     // kImport: the file asked for, empty for standard output
  bool keepScriptLinks = false;
  bool quiet = false;         // kBatch, kImport: only the line a failure stops on
  PageHead pageHead;          // kRun, kBatch: the page head's two options
  std::string folder;         // kImport: the bookmark folder asked for, empty for all
  std::string profile;        // kImport: a browser's profile asked for, empty for its default
  bool listProfiles = false;  // kImport: list a browser's profiles instead
  std::string alphabet;       // kBatch: the locales the titles are ordered and filed by
  int status = 0;             // kExit: the exit status, 0 or kUsageErrorStatus
};

// Parses argv; the help and the version print to out, a usage error to err
// with status kUsageErrorStatus.
CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);
