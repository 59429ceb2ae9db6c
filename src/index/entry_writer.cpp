#include "index/entry_writer.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

#include "core/byte_text.h"

namespace {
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

// A long line, its line end in its last piece; out of line, for writeEntry runs for every entry.
[[gnu::noinline]] void writeLongEntry(SortedLines& lines, int keyColumn, bool dropLineEnd,
                                      OutputBlock& out) {
  std::span<const std::uint8_t> head = lines.head();
  EntryParts parts = entryParts(head, keyColumn, false);
  out.append(head.first(parts.html));
  // Without the line end, a CR that ends a piece waits for whether the LF follows.
  bool heldCarriageReturn = false;
  std::span<const std::uint8_t> piece = head.subspan(parts.from);
  for (bool last = false;;) {
    if (dropLineEnd && last) piece = piece.first(piece.size() - 1);  // the LF
    if (heldCarriageReturn && !(last && piece.empty())) out.append("\r");
    heldCarriageReturn = dropLineEnd && !piece.empty() && piece.back() == kCarriageReturn;
    out.append(piece.first(piece.size() - (heldCarriageReturn ? 1 : 0)));
    if (last) return;
    piece = lines.nextPiece(last);
    if (piece.empty()) break;  // the file ended inside the line
  }
  if (heldCarriageReturn) out.append("\r");
}
}  // namespace

EntryParts entryParts(std::span<const std::uint8_t> line, int keyColumn, bool dropLineEnd) {
  EntryParts parts;
  parts.end = line.size();
  if (dropLineEnd && parts.end > 0 && line[parts.end - 1] == kLineFeed) {
    --parts.end;
    if (parts.end > 0 && line[parts.end - 1] == kCarriageReturn) --parts.end;
  }
  // The HTML ends at k - 2 and back over spaces, never before the line's start.
  std::int64_t p = lastNotSpace(
      line.data(), std::min<std::int64_t>(keyColumn - 2, static_cast<std::int64_t>(parts.end) - 1));
  parts.html = p < 0 ? 0 : static_cast<std::size_t>(p + 1);
  parts.from = static_cast<std::size_t>(
      std::max<std::int64_t>(keyColumn - 1, static_cast<std::int64_t>(parts.html)));
  if (parts.from > parts.end) parts.from = parts.end;
  return parts;
}

void writeEntry(SortedLines& lines, int keyColumn, bool dropLineEnd, OutputBlock& out) {
  if (!lines.whole()) return writeLongEntry(lines, keyColumn, dropLineEnd, out);
  EntryParts parts = entryParts(lines.head(), keyColumn, dropLineEnd);
  out.append(lines.head().first(parts.html));
  out.append(lines.head().subspan(parts.from, parts.end - parts.from));
}
