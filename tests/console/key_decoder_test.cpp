/*
 * Drives the decoder with raw terminal bytes and explicit clock values, so no test has to sleep.
 * Bytes go in through feed with their arrival time, and next is asked for keys at a chosen time
 * until it answers kNone. The time matters because a lone ESC byte may be the Escape key or the
 * start of a longer sequence, and only the passing of kEscapeDelayMs settles it. The table covers
 * bytes that arrive together; the tests after it split a key across reads or probe the edge of the
 * delay.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Drains the decoder twice: at now for the keys that are already certain, then at later for an ESC
// that was still waiting for its delay to pass.
std::vector<KeyCode> decodeAll(KeyDecoder& decoder, std::string_view bytes, std::int64_t now,
                               std::int64_t later) {
  decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), now);
  std::vector<KeyCode> keys;
  for (KeyCode key; (key = decoder.next(now)) != keys::kNone;) keys.push_back(key);
  for (KeyCode key; (key = decoder.next(later)) != keys::kNone;) keys.push_back(key);
  return keys;
}

struct Case {
  const char* name;
  // A std::string with its own length, because one case holds a NUL byte that would end a C
  // string.
  std::string bytes;
  std::vector<KeyCode> keys;
};

class KeyDecoderCases : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderCases, DecodesBytesSentTogether) {
  KeyDecoder decoder;
  EXPECT_EQ(decodeAll(decoder, GetParam().bytes, 1000, 1000 + KeyDecoder::kEscapeDelayMs),
            GetParam().keys);
  // No byte may stay behind, or it would become part of the next key.
  EXPECT_TRUE(decoder.empty());
}

// An octal escape takes at most three digits, so "\0331" is ESC followed by '1'. Likewise
// "1\03301" is '1', ESC '0', '1', which gives 0x31, F10, 0x31.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderCases,
    ::testing::Values(
        Case{"LoneEscapeAfterTheDelay", "\033", {keys::kEscape}},
        Case{"FunctionKeysSs3", "\033OP\033OR", {keys::kF1, keys::kF3}},
        Case{"FunctionKeysCsi",
             "\033[15~\033[19~\033[20~\033[21~",
             {keys::kF5, keys::kF8, keys::kF9, keys::kF10}},
        Case{"LinuxConsoleF1", "\033[[A", {keys::kF1}},
        Case{"BackspaceAsDelOrCtrlH", "\x7f\x08", {keys::kBackspace, keys::kBackspace}},
        Case{"EnterTabSpace", "\r\t ", {keys::kEnter, keys::kTab, keys::kSpace}},
        Case{"CharactersKeepTheirByte", "a\"~", {0x0061, 0x0022, 0x007E}},
        Case{"MultiByteCharacterArrivesByteByByte", "\xc3\xa9", {0x00C3, 0x00A9}},
        Case{"ArrowsHaveZeroLowByte", "\033[A\033OD", {keys::kUp, keys::kLeft}},
        Case{"UnknownSequenceSwallowedWhole", "\033[1;5Ax", {keys::kUnknown, 0x0078}},
        Case{"AltLetterIsNoCharacter", "\033x", {keys::kUnknown}},
        Case{"AltDigitsAreFunctionKeys",
             "\0331\0332\0333\0334\0335\0336\0337\0338\0339\0330",
             {keys::kF1, keys::kF2, keys::kF3, keys::kF4, keys::kF5, keys::kF6, keys::kF7,
              keys::kF8, keys::kF9, keys::kF10}},
        Case{"AltDigitBetweenTypedDigits", "1\03301", {0x0031, keys::kF10, 0x0031}},
        Case{"EscapeThenAltDigit", "\033\0330", {keys::kEscape, keys::kF10}},
        Case{"DoubleEscape", "\033\033", {keys::kEscape, keys::kEscape}},
        Case{"CtrlCIsAnIgnoredControlKey", "\x03", {0x0003}},
        Case{"NulIsAKeyNotTheEndOfKeys", std::string("\0a", 2), {keys::kCtrlAt, 0x0061}}),
    [](const auto& info) { return info.param.name; });

TEST(KeyDecoder, EscapeWaitsForTheDelayBeforeItCounts) {
  KeyDecoder decoder;
  const std::uint8_t esc = 0x1B;
  decoder.feed(std::span(&esc, 1), 1000);
  // One millisecond short of the delay the ESC is still undecided, and deadline names the moment
  // at which asking again will settle it.
  EXPECT_EQ(decoder.next(1000 + KeyDecoder::kEscapeDelayMs - 1), keys::kNone);
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), 1000 + KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(decoder.next(1000 + KeyDecoder::kEscapeDelayMs), keys::kEscape);
}

TEST(KeyDecoder, DigitAfterTheEscapeDelayIsTypedNotAlt) {
  KeyDecoder decoder;
  const std::uint8_t esc = 0x1B;
  const std::uint8_t zero = '0';
  decoder.feed(std::span(&esc, 1), 1000);
  EXPECT_EQ(decoder.next(1000 + KeyDecoder::kEscapeDelayMs), keys::kEscape);
  // Escape has already been handed out, so this '0' finds no pending ESC to join and comes out as
  // 0x30 instead of F10.
  decoder.feed(std::span(&zero, 1), 1000 + KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(decoder.next(1000 + KeyDecoder::kEscapeDelayMs), 0x0030);
}

TEST(KeyDecoder, AltDigitSplitAcrossReadsWithinTheDelayIsOneKey) {
  KeyDecoder decoder;
  const std::uint8_t esc = 0x1B;
  const std::uint8_t one = '1';
  decoder.feed(std::span(&esc, 1), 1000);
  EXPECT_EQ(decoder.next(1010), keys::kNone);
  decoder.feed(std::span(&one, 1), 1010);
  EXPECT_EQ(decoder.next(1010), keys::kF1);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  std::string first = "\033[2";
  std::string second = "1~";
  decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(first.data()), first.size()), 1000);
  // "\033[2" is only a beginning, so no key comes out yet; "1~" completes it to "\033[21~", which
  // is F10.
  EXPECT_EQ(decoder.next(1010), keys::kNone);
  decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(second.data()), second.size()),
               1010);
  EXPECT_EQ(decoder.next(1010), keys::kF10);
}

TEST(KeyDecoder, TerminalDescriptionSequencesAreAdded) {
  KeyDecoder decoder;
  decoder.addSequence("\033[M", keys::kF9);  // an odd terminal's F9
  EXPECT_EQ(decodeAll(decoder, "\033[M", 0, 100), std::vector<KeyCode>{keys::kF9});
}
}  // namespace
