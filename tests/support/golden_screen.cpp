/*
 * Compares a screen with a stored text file row by row and returns a readable report, empty when
 * they match.
 */
#include "support/golden_screen.h"

#include <fstream>

#include "support/scripted_console.h"

std::vector<std::string> goldenScreen(const std::string& name) {
  std::ifstream in(std::string(QUORVEL_GOLDEN_DIR) + "/" + name);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    // Trailing spaces do not count. On an all-blank row the search gives npos, and npos + 1 is 0,
    // so everything goes.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

std::string differencesFromGolden(const TextGrid& grid, const std::string& name) {
  std::vector<std::string> expected = goldenScreen(name);
  std::vector<std::string> shown = screenRows(grid);
  std::string report;
  if (expected.size() != shown.size()) {
    report += name + " holds " + std::to_string(expected.size()) + " rows\n";
  }
  // Golden rows beyond the shown ones appear only in the count above.
  for (std::size_t row = 0; row < shown.size(); ++row) {
    std::string want = row < expected.size() ? expected[row] : "";
    if (shown[row] != want) {
      report +=
          "row " + std::to_string(row) + ": got '" + shown[row] + "', expected '" + want + "'\n";
    }
  }
  return report;
}
