/*
 * Feeds Utf8Converter blocks of bytes in a given encoding and compares the UTF-8 it gives and the
 * number of input bytes it could not decode. The blocks of a case go through one converter, so a
 * character cut between two of them must be carried over. Utf8Validator is tested separately: it
 * takes blocks as well, but only tells whether they are valid and whether the last character is
 * whole.
 */
#include "import/utf8_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The name matters for kOther, where it is the charset handed to iconv; the other kinds are used
// without one.
InputEncoding encoding(EncodingKind kind, std::string name = "") {
  return {kind, std::move(name)};
}

struct ConversionCase {
  const char* name;
  InputEncoding encoding;
  std::vector<std::string> blocks;  // read one after the other
  std::string utf8;
  std::uint64_t undecodable;
};

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversions, GiveUtf8AndCountWhatCouldNotBeDecoded) {
  const ConversionCase& c = GetParam();
  // One converter for all blocks of a case, as it has to remember the bytes of an unfinished
  // character.
  Utf8Converter converter(c.encoding);
  std::string out;
  for (std::size_t i = 0; i < c.blocks.size(); ++i) {
    // The flag is true for the last block only. Until then an unfinished sequence is held back; at
    // the end it becomes U+FFFD, as in "ok\xE2\x82". Output is appended to out.
    converter.convert(c.blocks[i], i + 1 == c.blocks.size(), out);
  }
  EXPECT_EQ(out, c.utf8);
  // This counts input bytes, not replacement characters: F0 9F 98 before '<' adds 3 but writes a
  // single U+FFFD.
  EXPECT_EQ(converter.undecodableBytes(), c.undecodable);
}

const std::string kFffd = "\xEF\xBF\xBD";

// C0 never starts a character, and A0 may not follow ED, so the overlong and surrogate cases fail
// byte by byte. In UTF-16, 3D D8 00 DE is the pair D83D DE00, hence U+1F600. The lone-surrogate
// case loses 2 bytes for the high half before 'a', 2 for the low half and 1 for the odd last byte,
// 5 in all. CP932 reads 96 and 7B as one character though they come in separate blocks.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Conversions,
    ::testing::Values(
        ConversionCase{"Utf8Kept",
                       encoding(EncodingKind::kUtf8),
                       {"caf\xC3\xA9 \xF0\x9F\x98\x80"},
                       "caf\xC3\xA9 \xF0\x9F\x98\x80",
                       0},
        ConversionCase{"Utf8CutBetweenBlocks",
                       encoding(EncodingKind::kUtf8),
                       {"a\xF0\x9F", "\x98", "\x80z"},
                       "a\xF0\x9F\x98\x80z",
                       0},
        ConversionCase{
            "OneBadByte", encoding(EncodingKind::kUtf8), {"a\xFFz"}, "a" + kFffd + "z", 1},
        // A cut sequence is one U+FFFD, and the byte that broke it is read anew.
        ConversionCase{
            "TruncatedSequence", encoding(EncodingKind::kUtf8), {"\xF0\x9F\x98<"}, kFffd + "<", 3},
        ConversionCase{"Overlong", encoding(EncodingKind::kUtf8), {"\xC0\xAF"}, kFffd + kFffd, 2},
        ConversionCase{
            "Surrogate", encoding(EncodingKind::kUtf8), {"\xED\xA0\x80"}, kFffd + kFffd + kFffd, 3},
        ConversionCase{
            "CutAtTheEnd", encoding(EncodingKind::kUtf8), {"ok\xE2\x82"}, "ok" + kFffd, 2},
        ConversionCase{
            "NulDropped", encoding(EncodingKind::kUtf8), {std::string("a\0b", 3)}, "ab", 0},
        ConversionCase{"Windows1252",
                       encoding(EncodingKind::kWindows1252),
                       {"\x80\x93x\x94\xE9\xFF"},
                       "\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D\xC3\xA9\xC3\xBF",
                       0},
        ConversionCase{"Windows1252UndefinedBytesAreC1",
                       encoding(EncodingKind::kWindows1252),
                       {"\x81\x8D\x8F\x90\x9D"},
                       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
                       0},
        ConversionCase{"Utf16LittleEndian",
                       encoding(EncodingKind::kUtf16LittleEndian),
                       {std::string("<\0\xE9\0", 4), std::string("\x3D\xD8\x00\xDE", 4)},
                       "<\xC3\xA9\xF0\x9F\x98\x80",
                       0},
        ConversionCase{"Utf16BigEndianCutBetweenBlocks",
                       encoding(EncodingKind::kUtf16BigEndian),
                       {std::string("\0", 1), std::string("<\x4E", 2), "\x2D"},
                       "<\xE4\xB8\xAD",
                       0},
        ConversionCase{"Utf16LoneSurrogatesAndOddByte",
                       encoding(EncodingKind::kUtf16LittleEndian),
                       {std::string("\x3D\xD8"
                                    "a\0"
                                    "\x00\xDE"
                                    "b",
                                    7)},
                       kFffd + "a" + kFffd + kFffd,
                       5},
        ConversionCase{"IconvCutBetweenBlocks",
                       encoding(EncodingKind::kOther, "CP932"),
                       {"\x93\xFA", "\x96", "\x7B"},
                       "\xE6\x97\xA5\xE6\x9C\xAC",
                       0},
        ConversionCase{"IconvBadByte",
                       encoding(EncodingKind::kOther, "CP932"),
                       {"a\xA0z"},
                       "a" + kFffd + "z",
                       1},
        ConversionCase{"IconvKoi8r",
                       encoding(EncodingKind::kOther, "koi8-r"),
                       {"\xF0\xD2\xC9\xD7\xC5\xD4"},
                       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                       0}),
    [](const auto& info) { return info.param.name; });

TEST(Utf8Validator, TakesOnlyWholeValidUtf8) {
  Utf8Validator whole;
  // C3 opens a two-byte character. A cut at the end of a block is accepted, but complete() stays
  // false until A9 arrives.
  EXPECT_TRUE(whole.accept("caf\xC3"));
  EXPECT_FALSE(whole.complete());
  EXPECT_TRUE(whole.accept("\xA9"));
  EXPECT_TRUE(whole.complete());
  Utf8Validator bad;
  // E9 needs two continuation bytes and finds a space. This is how Latin-1 text gives itself away.
  EXPECT_FALSE(bad.accept("caf\xE9 au lait"));
  EXPECT_FALSE(bad.complete());
  Utf8Validator overlong;
  // After E0 the next byte must be A0 to BF; 80 would spell a shorter character in three bytes.
  EXPECT_FALSE(overlong.accept("\xE0\x80\x80"));
}
}  // namespace
