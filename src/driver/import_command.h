// The import: a data file made from the links of an HTML file or a browser's
// bookmark store, written to standard output or to the file asked for, and a
// line on standard error saying how it went (a second one when the file was
// not plain UTF-8).
#pragma once

#include <string>

struct ImportRequest {
  std::string inputFile;
  std::string outputFile;  // empty: standard output
  bool keepScriptLinks = false;
  // Standard output was closed when the program started (descriptor 1 now
  // holds /dev/null): lines written there would be lost.
  bool standardOutputClosed = false;
  std::string folder{};       // the bookmark folder asked for; empty: every link
  bool quiet = false;         // nothing on standard error unless it fails
  std::string profile{};      // with a browser's name: the profile asked for
  bool listProfiles = false;  // with a browser's name: list its profiles, import nothing
};

// Returns the exit status: 0 when at least one link was imported, 1 when none
// could be, the file could not be read or is not HTML, or the output could
// not be written.
int runImport(const ImportRequest& request);
