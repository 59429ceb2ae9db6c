// Where the cursor goes when a fault ends the program: under every line on
// the screen, where the normal ending leaves it, so the shell's prompt starts
// on a fresh row. Kept as ready bytes in fixed storage, for a signal handler.
#pragma once

#include <functional>
#include <string>

#include "console/text_grid.h"

using MoveCursor = std::function<std::string(int row, int column)>;

// The bytes that put the cursor where the shell's prompt is to start after
// grid, shown on a terminal of rows rows: the grid's prompt cursor, or the
// bottom row and a line end (which scrolls) when that is below the terminal.
std::string exitCursorBytes(const TextGrid& grid, int rows, const MoveCursor& moveTo);
// The bytes for a screen that grid was shown on, with its cursor where the
// user's shell then started: from wherever the shell's cursor stands, as many
// fresh rows down as grid's prompt cursor is below that start (at least one).
// The shell prints from its start down, so this lands under its lines and
// under the program's; when its lines scrolled the screen, the program's moved
// up with them.
std::string shellExitCursorBytes(const TextGrid& grid);

// The screen on fd now shows grid.
void noteScreenShown(int fd, const TextGrid& grid, int rows, const MoveCursor& moveTo);
// The user's shell starts on fd, on the screen showing grid.
void noteShellScreen(int fd, const TextGrid& grid);
// The screen is given back (or was never taken): the cursor is left alone.
void forgetScreen() noexcept;

// Writes the bytes of the last note, if any. Async-signal-safe.
void putCursorUnderScreen() noexcept;
