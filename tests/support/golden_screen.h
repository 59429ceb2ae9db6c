// Whole screens kept as 25-line text files in tests/golden/, compared by the
// unit tests with the grid and by the end-to-end tests with the terminal.
#pragma once

#include <string>
#include <vector>

#include "console/text_grid.h"

// The 25 rows of a golden file, trailing blanks removed; a file of another
// length gives its rows as they are, so that the comparison shows the fault.
std::vector<std::string> goldenScreen(const std::string& name);

// The rows that differ, "row N: got '...', expected '...'", one per line;
// empty when the grid shows the golden screen.
std::string differencesFromGolden(const TextGrid& grid, const std::string& name);
