/*
 * Writes a letter page's opening, entries and closing, to be called in that order; whole lines go
 * straight into the block and the rest through the sink, so both must feed one block to keep the
 * bytes in order.
 */
#include "index/page_parts.h"

#include <array>

#include "index/entry_writer.h"
#include "markup/fragments.h"
#include "markup/letter_bar.h"

void writePageOpening(const Settings& settings, const LetterTally& tally, char pageLetter,
                      ByteSink& out) {
  std::array<char, fragments::kPageHeader.size()> header{};
  fragments::kPageHeader.copy(header.data(), header.size());
  header[fragments::kPageHeaderLetter] = pageLetter;
  out.write(
      {header.data(), settings.compress == 2 ? fragments::kPageHeaderCompressed : header.size()});
  out.write(fragments::kBarOpen);
  LetterBar(settings, tally, pageLetter, out);
  out.write(fragments::kBarClose);
  out.write(fragments::kEntriesOpen);
}

void writePageClosing(const Settings& settings, const LetterTally& tally, char pageLetter,
                      std::uint32_t pageEntryCount, ByteSink& out) {
  out.write(fragments::kEntriesClose);
  // The halving drops the remainder and the setting itself is not enough: with a setting of 10, a
  // count of 21 gives no bottom bar, 22 does.
  if (pageEntryCount / 2 > settings.bottomSelector) {
    out.write(fragments::kBarOpen);
    LetterBar(settings, tally, pageLetter, out);
  }
  out.write(fragments::kPageFooter);
}

void writePageEntry(const RunState& state, const Settings& settings, SortedLines& lines,
                    OutputBlock& out, ByteSink& sink) {
  // entryParts needs a line with its LF last, which the head of a long line lacks.
  if (!lines.whole()) {
    writeEntry(state, settings, lines, sink);
    return;
  }
  std::span<const std::uint8_t> line = lines.head();
  EntryParts parts = entryParts(line, state.keyColumn, settings.compress == 2);
  out.append(line.first(parts.html));
  out.append(line.subspan(parts.from, parts.end - parts.from));
}
