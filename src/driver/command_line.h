// The command line: what it asks the program to do, parsed with CLI11. With
// no arguments it asks for the full-screen run.
#pragma once

#include <ostream>
#include <string>

#include "options/settings_overrides.h"

inline constexpr int kUsageErrorStatus = 2;

struct CommandLine {
  enum class Action {
    kRun,     // the full-screen run
    kBatch,   // the run without a terminal
    kImport,  // a data file from an HTML file, to standard output or -o OUT
    kExit,    // --help, --version or a usage error: said, nothing more to do
  };
  Action action = Action::kRun;
  SettingsOverrides overrides;  // kBatch
  std::string importFile;       // kImport
  std::string importOutput;     // kImport: -o OUT, empty for standard output
  bool keepScriptLinks = false;
  bool quiet = false;  // kBatch, kImport: only the line a failure stops on
  PageHead pageHead;   // kRun, kBatch: --charset, --viewport
  std::string folder;  // kImport: --folder NAME, empty for all
  int status = 0;      // kExit: the exit status, 0 or kUsageErrorStatus
};

// Parses argv; --help and --version print to out, a usage error to err with
// exitStatus kUsageErrorStatus.
CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);
