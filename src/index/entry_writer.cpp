#include "index/entry_writer.h"

#include <algorithm>

#include "core/byte_text.h"

namespace {
// Passes the pieces of a long line on, leaving off its line end when asked.
// A CR at the end of a piece is held back until it is known whether the LF
// follows it.
class LineEndTrimmer {
 public:
  LineEndTrimmer(ByteSink& out, bool dropLineEnd) : out_(out), drop_(dropLineEnd) {}

  void piece(std::span<const std::uint8_t> bytes, bool last) {
    if (!drop_) {
      out_.write(asText(bytes));
      return;
    }
    if (last) {
      std::size_t end = bytes.size() - 1;  // the LF
      if (end == 0) return;                // a held CR was the CR of the line end
      releaseHeld();
      if (bytes[end - 1] == kCarriageReturn) --end;
      out_.write(asText(bytes.first(end)));
      return;
    }
    if (bytes.empty()) return;
    releaseHeld();
    if (bytes.back() == kCarriageReturn) {
      out_.write(asText(bytes.first(bytes.size() - 1)));
      heldCarriageReturn_ = true;
    } else {
      out_.write(asText(bytes));
    }
  }

  void releaseHeld() {
    if (heldCarriageReturn_) out_.write("\r");
    heldCarriageReturn_ = false;
  }

 private:
  ByteSink& out_;
  bool drop_;
  bool heldCarriageReturn_ = false;
};

// The end of the HTML before the text: k - 2 and back over spaces, never
// before the line's start. Returns the count of bytes to write.
std::size_t htmlStartLength(std::span<const std::uint8_t> line, std::int64_t keyColumn,
                            std::int64_t contentEnd) {
  std::int64_t p = std::min(keyColumn - 2, contentEnd - 1);
  while (p >= 0 && line[static_cast<std::size_t>(p)] == kSpace) --p;
  return p < 0 ? 0 : static_cast<std::size_t>(p + 1);
}
}  // namespace

void writeEntryLine(std::span<const std::uint8_t> line, int keyColumn, bool dropLineEnd,
                    ByteSink& out) {
  std::size_t end = line.size();
  if (dropLineEnd && end > 0 && line[end - 1] == kLineFeed) {
    --end;
    if (end > 0 && line[end - 1] == kCarriageReturn) --end;
  }
  std::size_t html = htmlStartLength(line, keyColumn, static_cast<std::int64_t>(end));
  out.write(asText(line.first(html)));
  std::size_t from = static_cast<std::size_t>(
      std::max<std::int64_t>(keyColumn - 1, static_cast<std::int64_t>(html)));
  if (from < end) out.write(asText(line.subspan(from, end - from)));
}

void writeEntry(const RunState& state, const Settings& settings, SortedLines& lines,
                ByteSink& out) {
  const bool drop = settings.compress == 2;
  std::span<const std::uint8_t> head = lines.head();
  if (lines.whole()) {
    writeEntryLine(head, state.keyColumn, drop, out);
    return;
  }
  // A long line: its head holds no LF and reaches far past the key column.
  std::size_t html = htmlStartLength(head, state.keyColumn, static_cast<std::int64_t>(head.size()));
  out.write(asText(head.first(html)));
  std::size_t from = static_cast<std::size_t>(
      std::max<std::int64_t>(state.keyColumn - 1, static_cast<std::int64_t>(html)));
  LineEndTrimmer trimmer(out, drop);
  trimmer.piece(head.subspan(std::min(from, head.size())), false);
  bool last = false;
  while (!last) {
    std::span<const std::uint8_t> piece = lines.nextPiece(last);
    if (piece.empty()) break;
    trimmer.piece(piece, last);
  }
  if (!last) trimmer.releaseHeld();
}
