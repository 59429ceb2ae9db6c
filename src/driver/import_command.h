// quorvel --import FILE: a data file made from the links of an HTML file or a
// browser's bookmark store,
// written to standard output, and one line on standard error saying how it went.
#pragma once

#include <string>

// Returns the exit status: 0 when at least one link was imported, 1 when none
// could be, or the file could not be read or the output not written.
int runImport(const std::string& fileName, bool keepScriptLinks, const std::string& folder = {});
