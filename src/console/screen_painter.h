// Brings a terminal's screen up to date with the grid: the bytes to send for
// the rows that changed since the last paint, then the hardware cursor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "console/text_grid.h"

struct TerminalSequences {
  std::string clear = "\033[H\033[2J";
  std::string clearToEnd = "\033[K";
  // Moves the terminal's cursor; ANSI unless the terminal description says otherwise.
  std::function<std::string(int row, int column)> moveTo = ansiMoveTo;
  bool utf8 = true;  // glyphs outside 20h-7Eh can be shown; else they show as '?'
  // Writing the bottom-right cell would scroll a terminal with automatic margins.
  bool skipLastCell = false;

  static std::string ansiMoveTo(int row, int column);
};

class ScreenPainter {
 public:
  explicit ScreenPainter(TerminalSequences sequences);

  // The terminal's content is unknown (start, a resize, the shell wrote on it):
  // the next paint clears it and draws every row.
  void invalidate() { repaintAll_ = true; }

  // Bytes that show the grid and the cursor on a terminal of rows x columns;
  // empty when nothing changed.
  std::string paint(const TextGrid& grid, int rows, int columns);
  // The last paint, as the program ends: a cursor below the terminal's bottom
  // row (a prompt under the grid's bottom row) gets a line end there, which
  // scrolls the screen up a row so the prompt starts on a fresh line.
  std::string paintLast(const TextGrid& grid, int rows, int columns);

 private:
  void appendGlyph(std::string& out, std::uint8_t byte) const;

  TerminalSequences sequences_;
  std::array<std::uint8_t, TextGrid::kCells> shown_{};
  CursorPosition shownCursor_{-1, -1};
  bool repaintAll_ = true;
};
