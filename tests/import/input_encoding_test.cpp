/*
 * Checks the two ways an input can name its own encoding: a charset declared in a <meta> tag and a
 * byte-order mark at its start. The declaration cases each pass a piece of HTML to
 * declaredEncoding and compare the kind and the normalized name, or expect nothing. The mark tests
 * also check the length, which tells how many bytes precede the content.
 */
#include "import/input_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
struct DeclarationCase {
  const char* name;
  std::string head;
  std::optional<EncodingKind> kind;  // nullopt: nothing declared
  std::string encodingName;
};

class Declarations : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(Declarations, AreReadFromTheFirst1024Bytes) {
  const DeclarationCase& c = GetParam();
  std::optional<InputEncoding> found = declaredEncoding(c.head);
  // Stops here when only one side has a value, since the lines below dereference both.
  ASSERT_EQ(found.has_value(), c.kind.has_value()) << (found ? found->name : "none");
  // Nothing was found, and by the check above nothing was expected.
  if (!found) return;
  EXPECT_EQ(found->kind, *c.kind);
  EXPECT_EQ(found->name, c.encodingName);
}

// 1100 blanks push the tag that follows beyond the first 1024 bytes.
const std::string kPad(1100, ' ');

// Labels are matched without regard to case and surrounding blanks, and the name returned may
// differ from the one written: latin1 and us-ascii give windows-1252, shift_jis gives CP932. A
// declared utf-16le gives UTF-8, because a tag that could be read byte by byte as ASCII cannot
// stand in UTF-16 text. An unknown charset counts as no declaration.
INSTANTIATE_TEST_SUITE_P(
    Heads, Declarations,
    ::testing::Values(
        DeclarationCase{"MetaCharset", "<meta charset=\"utf-8\">", EncodingKind::kUtf8, "UTF-8"},
        DeclarationCase{"UnquotedUpperCase", "<HTML><META CHARSET=Windows-1252>",
                        EncodingKind::kWindows1252, "windows-1252"},
        DeclarationCase{"Latin1IsWindows1252", "<meta charset='ISO-8859-1'>",
                        EncodingKind::kWindows1252, "windows-1252"},
        DeclarationCase{"AsciiIsWindows1252", "<meta charset=\" us-ascii \">",
                        EncodingKind::kWindows1252, "windows-1252"},
        DeclarationCase{"ContentType",
                        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=latin1\">",
                        EncodingKind::kWindows1252, "windows-1252"},
        DeclarationCase{"ContentWithoutHttpEquivIsNotRead",
                        "<meta content=\"text/html; charset=latin1\">", std::nullopt, ""},
        DeclarationCase{"DeclaredUtf16IsUtf8", "<meta charset=utf-16le>", EncodingKind::kUtf8,
                        "UTF-8"},
        DeclarationCase{"OtherCharsetsGoToIconv", "<meta charset=koi8-r>", EncodingKind::kOther,
                        "koi8-r"},
        DeclarationCase{"ShiftJisAsBrowsersReadIt", "<meta charset=shift_jis>",
                        EncodingKind::kOther, "CP932"},
        DeclarationCase{"UnknownCharsetIsNoDeclaration", "<meta charset=no-such-thing>",
                        std::nullopt, ""},
        DeclarationCase{"InACommentIsNotRead", "<!-- <meta charset=latin1> --><meta charset=utf-8>",
                        EncodingKind::kUtf8, "UTF-8"},
        DeclarationCase{"InAnotherTagsAttributeIsNotRead",
                        "<p title='<meta charset=latin1>'><meta charset=utf-8>",
                        EncodingKind::kUtf8, "UTF-8"},
        DeclarationCase{"MetaNameIsNotMetaCharset", "<metadata charset=latin1>", std::nullopt, ""},
        DeclarationCase{"PastThe1024thByteIsNotRead", kPad + "<meta charset=latin1>", std::nullopt,
                        ""},
        DeclarationCase{"NoMeta", "<html><body>café</body></html>", std::nullopt, ""}),
    [](const auto& info) { return info.param.name; });

TEST(ByteOrderMarks, NameTheirEncodingAndLength) {
  auto utf8 = findByteOrderMark("\xEF\xBB\xBF<p>");
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->encoding.kind, EncodingKind::kUtf8);
  EXPECT_EQ(utf8->length, 3u);
  auto little = findByteOrderMark("\xFF\xFE<\0");
  ASSERT_TRUE(little);
  EXPECT_EQ(little->encoding.kind, EncodingKind::kUtf16LittleEndian);
  EXPECT_EQ(little->length, 2u);
  auto big = findByteOrderMark("\xFE\xFF\0<");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->encoding.kind, EncodingKind::kUtf16BigEndian);
  // A mark counts only at the very first byte; after "<p>" the same three bytes are content.
  EXPECT_FALSE(findByteOrderMark("<p>\xEF\xBB\xBF"));
  // Two of the three UTF-8 mark bytes are not a mark.
  EXPECT_FALSE(findByteOrderMark("\xEF\xBB"));
}
}  // namespace
