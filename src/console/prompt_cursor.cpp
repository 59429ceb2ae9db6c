/*
 * Places the prompt below all text: at the grid's cursor if that is low enough, else at the start
 * of the row after the last non-blank one.
 */
#include "console/prompt_cursor.h"

#include <algorithm>

int lastTextRow(const TextGrid& grid) {
  for (int row = TextGrid::kRows - 1; row >= 0; --row) {
    auto cells = grid.rowCells(row);
    if (std::any_of(cells.begin(), cells.end(),
                    [](std::uint8_t cell) { return cell != TextGrid::kBlank; })) {
      return row;
    }
  }
  return -1;
}

CursorPosition promptCursor(const TextGrid& grid) {
  const int under = lastTextRow(grid) + 1;
  if (grid.cursor().row >= under) return grid.cursor();
  return {under, 0};
}
