// An entry of the sorted file as it goes onto a page: the HTML before the
// text, one space where the alignment spaces were, the text; with compress 2
// without its line end.
#pragma once

#include <cstdint>
#include <span>

#include "core/output_block.h"
#include "index/sorted_lines.h"

// What of a line held whole (its LF last) goes onto the page: bytes
// [0, html) and [from, end). dropLineEnd leaves off exactly the line end, CR
// LF or a bare LF.
struct EntryParts {
  std::size_t html = 0;
  std::size_t from = 0;
  std::size_t end = 0;
};
EntryParts entryParts(std::span<const std::uint8_t> line, int keyColumn, bool dropLineEnd);

// The current line of the sorted file as an entry: a whole line straight into
// the block, a long line as its head and then piece by piece.
void writeEntry(SortedLines& lines, int keyColumn, bool dropLineEnd, OutputBlock& out);
