/*
 * Writes the A-Z bar by patching single letters into stack copies of the fixed fragments, whose
 * lengths therefore never change. A plain link or the page's own mark is one write; a link with a
 * target is three: the opening, the attribute with the escaped target, and the close.
 */
#include "markup/letter_bar.h"

#include <array>
#include <numeric>

#include "markup/fragments.h"
#include "markup/html_escape.h"

namespace {
template <std::size_t N>
std::array<char, N> copyOf(std::string_view fragment) {
  std::array<char, N> bytes{};
  fragment.copy(bytes.data(), N);
  return bytes;
}

void barEntry(const Settings& settings, char letter, char pageLetter, ByteSink& out) {
  using namespace fragments;
  if (letter == pageLetter) {
    auto mark = copyOf<kCurrentLetterMark.size()>(kCurrentLetterMark);
    mark[kCurrentLetterMarkLetter] = letter;
    out.write({mark.data(), mark.size()});
    return;
  }
  auto link = copyOf<kLetterLink.size()>(kLetterLink);
  link[kLetterLinkLower] = lowerAscii(letter);
  link[kLetterLinkUpper] = letter;
  if (settings.targetLength == 0) {
    out.write({link.data(), link.size()});
    return;
  }
  out.write({link.data(), kTargetLinkOpen.size()});
  // The attribute and the target text go out in one write.
  std::array<char, kTargetAttribute.size() + kLinkTargetPlaces * kLongestEscape> attribute{};
  kTargetAttribute.copy(attribute.data(), kTargetAttribute.size());
  const std::string_view target = settings.target();
  // The running sum is the next free place in the buffer: from 9, a target of a&b moves it to 10,
  // 15 and 16. The buffer has room for kLinkTargetPlaces characters at their longest escape, so
  // target() must not exceed that.
  const std::size_t length = std::accumulate(
      target.begin(), target.end(), kTargetAttribute.size(),
      [&](std::size_t at, char c) { return at + escapeInto(c, attribute.data() + at); });
  out.write({attribute.data(), length});
  auto close = copyOf<kTargetLinkClose.size()>(kTargetLinkClose);
  close[kTargetLinkCloseUpper] = letter;
  out.write({close.data(), close.size()});
}
}  // namespace

void LetterBar(const Settings& settings, const LetterTally& tally, char pageLetter, ByteSink& out) {
  if (settings.fileType == FileType::kLargeFile) return;
  const bool full = settings.fullBar();
  for (std::size_t i = 0; i < kLetters; ++i) {
    // Unless the bar is full, a page letter without entries is left out as well, and the bar then
    // carries no current mark.
    if (full || tally[i] > 0) barEntry(settings, static_cast<char>('A' + i), pageLetter, out);
  }
}
