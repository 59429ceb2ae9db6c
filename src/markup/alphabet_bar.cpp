/*
 * Builds the bar and heading of a page by putting text of any length into the one-byte patch
 * points of the fixed fragments. The shown letter and the link target are escaped first, and each
 * bar entry reaches the sink in a single write.
 */
#include "markup/alphabet_bar.h"

#include "markup/fragments.h"
#include "markup/html_escape.h"
#include "markup/letter_bar.h"

using namespace fragments;

namespace {
// The fragment with the text in place of its one-byte patch point at `at`.
std::string patched(std::string_view fragment, std::size_t at, std::string_view text) {
  std::string bytes(fragment.substr(0, at));
  bytes.append(text).append(fragment.substr(at + 1));
  return bytes;
}

std::string escaped(std::string_view text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

void barEntry(const Settings& settings, const BarLetter& letter, bool current, ByteSink& out) {
  const std::string shown = escaped(letter.shown);
  if (current) {
    out.write(patched(kCurrentLetterMark, kCurrentLetterMarkLetter, shown));
    return;
  }
  if (settings.targetLength == 0) {
    // The later patch point is filled first: a link name of two bytes put in at 9 would move the
    // one at 16 to 17.
    out.write(
        patched(patched(kLetterLink, kLetterLinkUpper, shown), kLetterLinkLower, letter.link));
    return;
  }
  std::string entry = patched(kTargetLinkOpen, kLetterLinkLower, letter.link);
  entry.append(kTargetAttribute);
  appendEscaped(entry, settings.target());
  entry.append(patched(kTargetLinkClose, kTargetLinkCloseUpper, shown));
  out.write(entry);
}
}  // namespace

void AlphabetBar(const Settings& settings, std::span<const BarLetter> letters, std::size_t current,
                 ByteSink& out) {
  if (settings.fileType == FileType::kLargeFile) return;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // Unlisted letters are skipped but still counted by i, so current is an index into the whole
    // span, not among the listed entries.
    if (letters[i].listed) barEntry(settings, letters[i], i == current, out);
  }
}

void writeBar(const Settings& settings, const LetterTally& tally,
              std::span<const BarLetter> letters, char pageLetter, std::size_t current,
              ByteSink& out) {
  if (letters.empty()) return LetterBar(settings, tally, pageLetter, out);
  AlphabetBar(settings, letters, current, out);
}

std::string pageHeaderFor(const Settings& settings, std::string_view shown) {
  std::string header = patched(kPageHeader, kPageHeaderLetter, escaped(shown));
  // Counted from the end because the letter's length varies: one byte leaves 182 of 184, two bytes
  // leave 183 of 185.
  if (settings.dropsLineEnds()) header.resize(header.size() - 2);
  return header;
}
