/*
 * Turns grid changes into terminal bytes by comparing each visible row with shown_, a copy of the
 * rows last drawn, and redrawing whole rows that differ. paint records what it emits as already on
 * screen, so its bytes must reach the terminal, in order. An invalidation resets that record, and
 * paintLast adds the closing scroll to an ordinary paint.
 */
#include "console/screen_painter.h"

#include <algorithm>
#include <utility>

#include "console/glyphs.h"

namespace {
// Cells up to the last one that is not a blank.
int usedCells(const std::uint8_t* cells) {
  int last = TextGrid::kColumns;
  while (last > 0 && cells[last - 1] == TextGrid::kBlank) --last;
  return last;
}
}  // namespace

std::string TerminalSequences::ansiMoveTo(int row, int column) {
  // Terminal positions count from 1, so row 0, column 0 becomes "\033[1;1H".
  return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

ScreenPainter::ScreenPainter(TerminalSequences sequences) : sequences_(std::move(sequences)) {
  shown_.fill(TextGrid::kBlank);
}

void ScreenPainter::appendGlyph(std::string& out, std::uint8_t byte) const {
  if (byte >= 0x20 && byte <= 0x7E) {
    out.push_back(static_cast<char>(byte));
  } else if (sequences_.utf8) {
    out.append(glyphUtf8(byte));
  } else {
    out.push_back(byte == 0x00 ? ' ' : '?');
  }
}

std::string ScreenPainter::paint(const TextGrid& grid, int rows, int columns) {
  std::string out;
  if (repaintAll_) {
    out = sequences_.clear;
    shown_.fill(TextGrid::kBlank);
    // No grid cursor is negative, so this forces a cursor move.
    shownCursor_ = {-1, -1};
    repaintAll_ = false;
  }
  const int visibleRows = std::min(rows, TextGrid::kRows);
  const int visibleColumns = std::min(columns, TextGrid::kColumns);
  for (int row = 0; row < visibleRows; ++row) {
    const auto* now = grid.rowCells(row).data();
    std::uint8_t* was = shown_.data() + static_cast<std::ptrdiff_t>(row) * TextGrid::kColumns;
    if (std::equal(now, now + TextGrid::kColumns, was)) continue;
    int draw = std::min(usedCells(now), visibleColumns);
    if (sequences_.skipLastCell && row == rows - 1 && draw == columns) --draw;
    out += sequences_.moveTo(row, 0);
    for (int column = 0; column < draw; ++column) appendGlyph(out, now[column]);
    // After a full-width row the terminal's cursor may still stand on the last column, where
    // clearing would erase the character just drawn.
    if (usedCells(was) > draw && draw < columns) out += sequences_.clearToEnd;
    std::copy(now, now + TextGrid::kColumns, was);
  }
  CursorPosition cursor = grid.cursor();
  if (!out.empty() || cursor != shownCursor_) {
    out += sequences_.moveTo(std::min(cursor.row, rows - 1), std::min(cursor.column, columns - 1));
    shownCursor_ = cursor;
  }
  return out;
}

std::string ScreenPainter::paintLast(const TextGrid& grid, int rows, int columns) {
  std::string out = paint(grid, rows, columns);
  // With 25 rows and the cursor on row 25, paint stops at row 24 and the line feed scrolls.
  if (grid.cursor().row >= rows) {
    out += sequences_.moveTo(rows - 1, 0);
    out += '\n';
    repaintAll_ = true;  // every row moved up
  }
  return out;
}
