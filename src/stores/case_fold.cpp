/*
 * Lowers a folder name in place, byte by byte, decoding each two-byte UTF-8 letter, mapping it
 * through lowerOf and writing it back over the same two bytes.
 */
#include "stores/case_fold.h"

#include <cstdint>

#include "core/letters.h"

namespace {
constexpr std::uint8_t kLeadMask = 0xE0;
constexpr std::uint8_t kTwoByteLead = 0xC0;
constexpr std::uint8_t kContinuationMask = 0x3F;
constexpr std::uint8_t kContinuation = 0x80;
constexpr unsigned kCaseStep = 0x20;

// The lower case of a letter of U+0080 to U+07FF, or the letter itself.
unsigned lowerOf(unsigned c) {
  // U+00D7 is the multiplication sign and U+03A2 is unassigned, so both are left out of the
  // ranges.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) ||
      (c >= 0x410 && c <= 0x42F)) {
    return c + kCaseStep;
  }
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x178) return 0xFF;
  // Latin Extended-A pairs its cases, upper first: on even letters here...
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return c % 2 == 0 ? c + 1 : c;
  }
  // ...and on odd ones here.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  return c;
}
}  // namespace

std::string foldCase(std::string_view text) {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const auto lead = static_cast<std::uint8_t>(folded[i]);
    if (lead < kContinuation) {
      folded[i] = static_cast<char>(lowerAscii(lead));
      continue;
    }
    // In longer sequences the lead fails this test, and so do the continuation bytes when their
    // turn comes, so they pass through unchanged.
    if ((lead & kLeadMask) != kTwoByteLead || i + 1 == folded.size()) continue;
    const auto next = static_cast<std::uint8_t>(folded[i + 1]);
    if ((next & 0xC0) != kContinuation) continue;
    // "É" is C3 89, which decodes to U+00C9, becomes U+00E9 and is written as C3 A9.
    const unsigned letter = lowerOf(((lead & 0x1FU) << 6U) | (next & kContinuationMask));
    folded[i] = static_cast<char>(kTwoByteLead | (letter >> 6U));
    folded[i + 1] = static_cast<char>(kContinuation | (letter & kContinuationMask));
    // Steps over the second byte, already handled.
    ++i;
  }
  return folded;
}
