#include "index/entry_writer.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

#include "core/byte_text.h"

namespace {
// Passes the pieces of a long line on, leaving off its line end when asked.
// A CR at the end of a piece is held back until it is known whether the LF
// follows it.
class LineEndTrimmer {
 public:
  LineEndTrimmer(OutputBlock& out, bool dropLineEnd) : out_(out), drop_(dropLineEnd) {}

  void piece(std::span<const std::uint8_t> bytes, bool last) {
    if (!drop_) {
      out_.append(bytes);
      return;
    }
    if (last) {
      std::size_t end = bytes.size() - 1;  // the LF
      if (end == 0) return;                // a held CR was the CR of the line end
      releaseHeld();
      if (bytes[end - 1] == kCarriageReturn) --end;
      out_.append(bytes.first(end));
      return;
    }
    if (bytes.empty()) return;
    releaseHeld();
    if (bytes.back() == kCarriageReturn) {
      out_.append(bytes.first(bytes.size() - 1));
      heldCarriageReturn_ = true;
    } else {
      out_.append(bytes);
    }
  }

  void releaseHeld() {
    if (heldCarriageReturn_) out_.append("\r");
    heldCarriageReturn_ = false;
  }

 private:
  OutputBlock& out_;
  bool drop_;
  bool heldCarriageReturn_ = false;
};

// The last position at or before p whose byte is not a space, or -1. The
// alignment spaces run for dozens of bytes, so they are passed 16 at a time.
std::int64_t lastNotSpace(const std::uint8_t* bytes, std::int64_t p) {
  if (p < 0 || bytes[p] != kSpace) return p;
#if defined(__x86_64__)
  const __m128i spaces = _mm_set1_epi8(static_cast<char>(kSpace));
  constexpr std::int64_t kWidth = 16;
  while (p >= kWidth - 1) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p - (kWidth - 1)));
    auto others = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, spaces)) & 0xFFFF);
    if (others != 0) return p - (kWidth - 1) + (std::bit_width(others) - 1);
    p -= kWidth;
  }
#endif
  while (p >= 0 && bytes[p] == kSpace) --p;
  return p;
}

// The end of the HTML before the text: k - 2 and back over spaces, never
// before the line's start. Returns the count of bytes to write.
std::size_t htmlStartLength(std::span<const std::uint8_t> line, std::int64_t keyColumn,
                            std::int64_t contentEnd) {
  std::int64_t p = lastNotSpace(line.data(), std::min(keyColumn - 2, contentEnd - 1));
  return p < 0 ? 0 : static_cast<std::size_t>(p + 1);
}
}  // namespace

EntryParts entryParts(std::span<const std::uint8_t> line, int keyColumn, bool dropLineEnd) {
  EntryParts parts;
  parts.end = line.size();
  if (dropLineEnd && parts.end > 0 && line[parts.end - 1] == kLineFeed) {
    --parts.end;
    if (parts.end > 0 && line[parts.end - 1] == kCarriageReturn) --parts.end;
  }
  parts.html = htmlStartLength(line, keyColumn, static_cast<std::int64_t>(parts.end));
  parts.from = static_cast<std::size_t>(
      std::max<std::int64_t>(keyColumn - 1, static_cast<std::int64_t>(parts.html)));
  if (parts.from > parts.end) parts.from = parts.end;
  return parts;
}

void writeEntryLine(std::span<const std::uint8_t> line, int keyColumn, bool dropLineEnd,
                    ByteSink& out) {
  EntryParts parts = entryParts(line, keyColumn, dropLineEnd);
  out.write(asText(line.first(parts.html)));
  if (parts.from < parts.end) out.write(asText(line.subspan(parts.from, parts.end - parts.from)));
}

void writeEntry(SortedLines& lines, int keyColumn, bool dropLineEnd, OutputBlock& out) {
  std::span<const std::uint8_t> head = lines.head();
  if (lines.whole()) {
    EntryParts parts = entryParts(head, keyColumn, dropLineEnd);
    out.append(head.first(parts.html));
    out.append(head.subspan(parts.from, parts.end - parts.from));
    return;
  }
  // A long line: its head holds no LF and reaches far past the key column.
  std::size_t html = htmlStartLength(head, keyColumn, static_cast<std::int64_t>(head.size()));
  out.append(head.first(html));
  std::size_t from =
      static_cast<std::size_t>(std::max<std::int64_t>(keyColumn - 1, static_cast<std::int64_t>(html)));
  LineEndTrimmer trimmer(out, dropLineEnd);
  trimmer.piece(head.subspan(std::min(from, head.size())), false);
  bool last = false;
  while (!last) {
    std::span<const std::uint8_t> piece = lines.nextPiece(last);
    if (piece.empty()) break;
    trimmer.piece(piece, last);
  }
  if (!last) trimmer.releaseHeld();
}
