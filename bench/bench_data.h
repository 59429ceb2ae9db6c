// Generated data of realistic link lines for the benchmarks.
#pragma once

#include <string>

// A data file of `entries` link lines with varied titles, CR LF ended.
std::string makeDataFile(long entries);
// The work file those lines give, sorted by their text as the user's sort would.
std::string makeSortedFile(long entries, int keyColumn);
