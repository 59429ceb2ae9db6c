// Where the cursor is left when the program ends: a Linux shell prints its
// prompt where the cursor stands, and the prompt must cover no printed line.
#pragma once

#include "console/text_grid.h"

// The lowest row that holds anything but blanks, or -1 on a blank grid.
int lastTextRow(const TextGrid& grid);

// The grid's cursor when it stands below every row that holds text; else
// column 0 of the row under the lowest such row, which is TextGrid::kRows (a
// fresh line under the grid) when that row is the bottom one.
CursorPosition promptCursor(const TextGrid& grid);
