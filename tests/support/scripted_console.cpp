/*
 * Turns text into key codes for a test's script, and grid rows into plain strings for comparison.
 */
#include "support/scripted_console.h"

std::deque<KeyCode> typed(std::string_view text) {
  std::deque<KeyCode> keys;
  for (char c : text) keys.push_back(keys::fromByte(static_cast<std::uint8_t>(c)));
  return keys;
}

std::string screenRow(const TextGrid& grid, int row) {
  std::string text(grid.rowText(row));
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the row becomes empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> screenRows(const TextGrid& grid) {
  std::vector<std::string> rows;
  for (int row = 0; row < TextGrid::kRows; ++row) rows.push_back(screenRow(grid, row));
  return rows;
}
