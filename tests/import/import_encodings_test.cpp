// The import end to end on inputs in other encodings, with NUL bytes, from a
// pipe, and on what is not HTML.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "import/import_links.h"
#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
// The UTF-16 of ASCII text, with its byte-order mark.
std::string utf16(std::string_view ascii, bool littleEndian) {
  // Neither mark holds a NUL byte, so building the string from a plain literal keeps both of its
  // bytes.
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii) {
    // The braces make a two-character string, NUL included; a literal read as a C string would end
    // at the NUL. For example 'p' becomes 70 00 in little-endian order and 00 70 in big-endian
    // order.
    bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

TEST(ImportEncodings, Utf16WithAByteOrderMarkIsRead) {
  for (bool little : {true, false}) {
    ImportResult r = importLinks(utf16("<p><a href=\"x.htm\">Sixteen bits</a>", little), {});
    EXPECT_EQ(r.dataFile, "<a href=\"x.htm\">Sixteen bits</a><br>\n");
    EXPECT_EQ(r.encoding.reason, EncodingReason::kByteOrderMark);
    EXPECT_EQ(encodingSummary(r, "b.html"), std::string("b.html read as UTF-16") +
                                                (little ? "LE" : "BE") + " (its byte-order mark)");
  }
}

TEST(ImportEncodings, ACharsetDeclaredForIconvIsRead) {
  // Six KOI8-R bytes become twelve of UTF-8, two for each Cyrillic letter: F0 gives D0 9F, D2
  // gives D1 80.
  ImportResult r =
      importLinks("<meta charset=\"koi8-r\"><a href=\"ru.htm\">\xF0\xD2\xC9\xD7\xC5\xD4</a>", {});
  EXPECT_EQ(r.dataFile,
            "<a href=\"ru.htm\">\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</a><br>\n");
  EXPECT_EQ(encodingSummary(r, "b.html"), "b.html read as koi8-r (its <meta> charset)");
}

TEST(ImportEncodings, AByteOrderMarkWinsOverADeclaration) {
  // Read as the declared latin1, each C3 A9 would come out as two characters. The mark itself must
  // not reach the output either.
  ImportResult r =
      importLinks("\xEF\xBB\xBF<meta charset=latin1><a href=\"e.htm\">\xC3\xA9t\xC3\xA9</a>", {});
  EXPECT_EQ(r.dataFile, "<a href=\"e.htm\">\xC3\xA9t\xC3\xA9</a><br>\n");
  EXPECT_EQ(encodingSummary(r, "b.html"), "");
}

TEST(ImportEncodings, BadBytesOfADeclaredUtf8AreCounted) {
  // FF and FE can occur nowhere in UTF-8, so each is a bad sequence of its own: two bytes counted,
  // two U+FFFD written, and the letters around them kept.
  ImportResult r = importLinks("<meta charset=utf-8><a href=\"x.htm\">a\xFF\xFEz</a>", {});
  EXPECT_EQ(r.dataFile, "<a href=\"x.htm\">a\xEF\xBF\xBD\xEF\xBF\xBDz</a><br>\n");
  EXPECT_EQ(r.undecodableBytes, 2u);
  EXPECT_EQ(encodingSummary(r, "b.html"),
            "b.html: 2 bytes could not be read as UTF-8 and became U+FFFD");
}

TEST(ImportEncodings, NulBytesInsideHtmlAreReadPast) {
  // An array, not a pointer, so that sizeof counts the bytes behind the inner NULs.
  constexpr char kHtml[] = "<p>\0<a href=\"a.htm\">A\0pple</a>\0\0<a href=\"b\0.htm\">Banana</a>";
  // The length leaves out only the literal's closing NUL. Without a length the string would end
  // after "<p>".
  std::string html(kHtml, sizeof kHtml - 1);
  ImportResult r = importLinks(html, {});
  EXPECT_EQ(r.dataFile, "<a href=\"a.htm\">Apple</a><br>\n<a href=\"b.htm\">Banana</a><br>\n");
}

TEST(ImportEncodings, NoLessThanInTheFirst64KibIsNotHtml) {
  // The x's fill the whole probe, so the first '<' stands at offset kHtmlProbeBytes, one byte too
  // late to be seen.
  std::string late = std::string(kHtmlProbeBytes, 'x') + "<a href=\"a.htm\">A</a>";
  EXPECT_EQ(importLinks(late, {}).end, ImportEnd::kNotHtml);
  std::string zeros(kHtmlProbeBytes + 1, '\0');
  EXPECT_EQ(importLinks(zeros, {}).end, ImportEnd::kNotHtml);
  // The link is 21 bytes long and starts 30 before the limit, so it lies wholly inside the probe.
  std::string early = std::string(kHtmlProbeBytes - 30, 'x') + "<a href=\"a.htm\">A</a>";
  ImportResult r = importLinks(early, {});
  EXPECT_EQ(r.end, ImportEnd::kDone);
  EXPECT_EQ(r.imported, 1u);
}

// A page longer than the first block, valid UTF-8 up to one Latin-1 byte
// near its end: a file is read through first and found not UTF-8; a pipe
// cannot be, and is read as UTF-8.
const std::string kLongPage = "<p><a href=\"a.htm\">caf\xC3\xA9</a>" +
                              std::string(kHtmlProbeBytes * 2, ' ') +
                              "<a href=\"b.htm\">cr\xE8me</a>";

class ImportFromDescriptors : public InTempDir {};

TEST_F(ImportFromDescriptors, AFileIsCheckedWholeForUtf8) {
  writeFile("long.html", kLongPage);
  int fd = ::open("long.html", O_RDONLY);
  ASSERT_GE(fd, 0);
  DescriptorSource source(fd);
  std::string lines;
  ImportResult r = importLinks(source, {}, [&lines](std::string_view line) {
    // The callback gets each finished line with its LF and returns true to let the import go on.
    lines.append(line);
    return true;
  });
  ::close(fd);
  EXPECT_EQ(r.encoding.reason, EncodingReason::kNotUtf8);
  // The single E8 near the end changes how the whole file is read, the first link included: C3 and
  // A9 are now two characters, written as C3 83 and C2 A9, while E8 becomes C3 A8.
  EXPECT_EQ(
      lines,
      "<a href=\"a.htm\">caf\xC3\x83\xC2\xA9</a><br>\n<a href=\"b.htm\">cr\xC3\xA8me</a><br>\n");
}

TEST_F(ImportFromDescriptors, APipeIsTakenAsUtf8) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The page is longer than twice the probe, and a pipe holds only a limited amount. Writing it on
  // the reading thread could block for good, so a second thread writes and then closes its end,
  // which gives the reader its end of input.
  std::thread writer([&ends] {
    std::string_view rest = kLongPage;
    while (!rest.empty()) {
      // A write may take only part of the data; what it took is cut off the front and the rest is
      // tried again.
      ssize_t n = ::write(ends[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(ends[1]);
  });
  DescriptorSource source(ends[0]);
  std::string lines;
  ImportResult r = importLinks(source, {}, [&lines](std::string_view line) {
    lines.append(line);
    return true;
  });
  // Join before the read end is closed: a write to a pipe without a reader raises SIGPIPE. The
  // thread also uses ends by reference, so it must finish before the array goes away.
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(r.encoding.reason, EncodingReason::kReadOnceAsUtf8);
  // E8 opens a three-byte sequence, but 'm' cannot continue it. One byte is lost and the 'm' is
  // kept.
  EXPECT_EQ(r.undecodableBytes, 1u);
  EXPECT_EQ(lines,
            "<a href=\"a.htm\">caf\xC3\xA9</a><br>\n<a href=\"b.htm\">cr\xEF\xBF\xBDme</a><br>\n");
}

TEST(ImportEncodings, AFailedWriteEndsTheImport) {
  std::size_t calls = 0;
  MemorySource source("<a href=1>one</a><a href=2>two</a><a href=3>three</a>");
  // Returns true for the first line and false for the second. The third link must then never be
  // offered, and the refused line is not counted as imported.
  ImportResult r = importLinks(source, {}, [&calls](std::string_view) { return ++calls < 2; });
  EXPECT_EQ(r.end, ImportEnd::kWriteError);
  EXPECT_EQ(calls, 2u);
  EXPECT_EQ(r.imported, 1u);
}
}  // namespace
