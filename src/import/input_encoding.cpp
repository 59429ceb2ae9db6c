/*
 * Finds out an HTML file's encoding from its first bytes, by a byte-order mark or by a charset
 * declared in the markup. The declaration scan walks from '<' to '<', and one attribute reader
 * serves both meta elements and the tags to be skipped, its position telling the scan where to go
 * on. A charset found goes through encodingForLabel, which asks the table of browser labels before
 * iconv. A label that neither knows does not end the scan: a later meta element may still declare
 * a usable one. Nothing is kept between calls.
 */
#include "import/input_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>

#include "core/letters.h"

namespace {
struct Label {
  std::string_view label;
  EncodingKind kind;
  std::string_view name;  // for kOther: iconv's name of the browsers' encoding
};

// The labels browsers give a meaning of their own, lower case. Every other
// label is handed to iconv as it stands.
constexpr std::array kLabels = {
    Label{"utf-8", EncodingKind::kUtf8, kUtf8Name},
    Label{"utf8", EncodingKind::kUtf8, kUtf8Name},
    Label{"unicode-1-1-utf-8", EncodingKind::kUtf8, kUtf8Name},
    Label{"unicode11utf8", EncodingKind::kUtf8, kUtf8Name},
    Label{"unicode20utf8", EncodingKind::kUtf8, kUtf8Name},
    Label{"x-unicode20utf8", EncodingKind::kUtf8, kUtf8Name},
    // A page that could declare UTF-16 in ASCII bytes is not UTF-16.
    Label{"utf-16", EncodingKind::kUtf8, kUtf8Name},
    Label{"utf-16le", EncodingKind::kUtf8, kUtf8Name},
    Label{"utf-16be", EncodingKind::kUtf8, kUtf8Name},
    Label{"unicode", EncodingKind::kUtf8, kUtf8Name},
    Label{"ucs-2", EncodingKind::kUtf8, kUtf8Name},
    Label{"csunicode", EncodingKind::kUtf8, kUtf8Name},
    Label{"iso-10646-ucs-2", EncodingKind::kUtf8, kUtf8Name},
    Label{"unicodefffe", EncodingKind::kUtf8, kUtf8Name},
    Label{"windows-1252", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"iso-8859-1", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"iso8859-1", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"iso88591", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"iso_8859-1", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"iso_8859-1:1987", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"iso-ir-100", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"latin1", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"l1", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"csisolatin1", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"cp1252", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"x-cp1252", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"cp819", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"ibm819", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"ascii", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"us-ascii", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"ansi_x3.4-1968", EncodingKind::kWindows1252, kWindows1252Name},
    Label{"x-user-defined", EncodingKind::kWindows1252, kWindows1252Name},
    // Where browsers read a label as a larger encoding than its name says.
    Label{"iso-8859-9", EncodingKind::kOther, "WINDOWS-1254"},
    Label{"latin5", EncodingKind::kOther, "WINDOWS-1254"},
    Label{"iso-8859-11", EncodingKind::kOther, "WINDOWS-874"},
    Label{"tis-620", EncodingKind::kOther, "WINDOWS-874"},
    Label{"gb2312", EncodingKind::kOther, "GBK"},
    Label{"csgb2312", EncodingKind::kOther, "GBK"},
    Label{"chinese", EncodingKind::kOther, "GBK"},
    Label{"x-gbk", EncodingKind::kOther, "GBK"},
    Label{"shift_jis", EncodingKind::kOther, "CP932"},
    Label{"shift-jis", EncodingKind::kOther, "CP932"},
    Label{"sjis", EncodingKind::kOther, "CP932"},
    Label{"x-sjis", EncodingKind::kOther, "CP932"},
    Label{"ms_kanji", EncodingKind::kOther, "CP932"},
    Label{"windows-31j", EncodingKind::kOther, "CP932"},
    Label{"euc-kr", EncodingKind::kOther, "CP949"},
    Label{"ks_c_5601-1987", EncodingKind::kOther, "CP949"},
    Label{"big5", EncodingKind::kOther, "BIG5-HKSCS"},
};

// HTML's white space: unlike std::isspace it leaves out the vertical tab and does not depend on
// the locale.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string lowered(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return lowerAscii(c); });
  return lower;
}

// The result is a view of the same bytes, so it lives no longer than they do.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// lowerWord must already be lower case, and at must not lie past the end of bytes, or the unsigned
// subtraction would wrap.
bool startsWithLowered(std::string_view bytes, std::size_t at, std::string_view lowerWord) {
  if (bytes.size() - at < lowerWord.size()) return false;
  return lowered(bytes.substr(at, lowerWord.size())) == lowerWord;
}

// Reads one tag's attributes as the charset scan does: lower-cased names,
// values in quotes or up to a blank or '>'.
class AttributeReader {
 public:
  // The reader expects at just behind the tag's name. Names and values come out as lower-cased
  // copies, so callers compare them with lower-case words only.
  AttributeReader(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}

  // The next attribute, or false at the tag's end (or the bytes' end).
  bool next(std::string& name, std::string& value) {
    while (at_ < bytes_.size() && (isSpace(bytes_[at_]) || bytes_[at_] == '/')) ++at_;
    // Stops on the '>' without passing it, so a further call returns false again.
    if (at_ >= bytes_.size() || bytes_[at_] == '>') return false;
    std::size_t start = at_;
    // An '=' in first place belongs to the name: "=a=b" is the name "=a" with the value "b".
    while (at_ < bytes_.size() && !isSpace(bytes_[at_]) && bytes_[at_] != '/' &&
           bytes_[at_] != '>' && (bytes_[at_] != '=' || at_ == start)) {
      ++at_;
    }
    name = lowered(bytes_.substr(start, at_ - start));
    value.clear();
    skipSpaces();
    // An attribute without a value gives an empty one. The blanks after its name are already
    // passed, so at_ is on the next attribute or the tag's end.
    if (at_ >= bytes_.size() || bytes_[at_] != '=') return true;
    ++at_;
    skipSpaces();
    if (at_ < bytes_.size() && (bytes_[at_] == '"' || bytes_[at_] == '\'')) {
      char quote = bytes_[at_++];
      std::size_t end = bytes_.find(quote, at_);
      // A quote that is never closed takes all remaining bytes as the value; the min below then
      // keeps at_ from passing the end.
      if (end == std::string_view::npos) end = bytes_.size();
      value = lowered(bytes_.substr(at_, end - at_));
      at_ = std::min(end + 1, bytes_.size());
      return true;
    }
    // An unquoted value does not end at '/', so an address such as /a/b is read whole.
    start = at_;
    while (at_ < bytes_.size() && !isSpace(bytes_[at_]) && bytes_[at_] != '>') ++at_;
    value = lowered(bytes_.substr(start, at_ - start));
    return true;
  }
  std::size_t position() const { return at_; }

 private:
  void skipSpaces() {
    while (at_ < bytes_.size() && isSpace(bytes_[at_])) ++at_;
  }
  std::string_view bytes_;
  std::size_t at_;
};

// The charset named in a Content-Type value: "text/html; charset=x".
std::optional<std::string> charsetInContent(std::string_view content) {
  // Expects content in lower case, as AttributeReader gives it. A "charset" without '=' behind it
  // is passed over: in "charset charset=x" the first match fails and the second gives "x".
  for (std::size_t at = content.find("charset"); at != std::string_view::npos;
       at = content.find("charset", at + 1)) {
    std::size_t i = at + 7;
    while (i < content.size() && isSpace(content[i])) ++i;
    if (i >= content.size() || content[i] != '=') continue;
    ++i;
    while (i < content.size() && isSpace(content[i])) ++i;
    if (i < content.size() && (content[i] == '"' || content[i] == '\'')) {
      // An opening quote without its partner ends the search with no charset, even if the word
      // comes again later.
      std::size_t end = content.find(content[i], i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return std::string(content.substr(i + 1, end - i - 1));
    }
    // Unquoted, the name ends at a blank or ';': "text/html; charset=koi8-r; a" gives "koi8-r". It
    // can be empty, which encodingForLabel turns into nullopt.
    std::size_t end = i;
    while (end < content.size() && !isSpace(content[end]) && content[end] != ';') ++end;
    return std::string(content.substr(i, end - i));
  }
  return std::nullopt;
}

// The encoding a <meta> element whose attributes start at `at` declares.
std::optional<InputEncoding> metaEncoding(AttributeReader& reader) {
  std::string name;
  std::string value;
  bool contentTypePragma = false;
  std::optional<std::string> charset;
  std::optional<std::string> contentCharset;
  // All attributes are read before anything is decided, since http-equiv may follow content. This
  // also leaves the reader at the tag's end, where the caller's scan goes on. Of several charset
  // attributes the first counts.
  while (reader.next(name, value)) {
    if (name == "http-equiv" && value == "content-type") contentTypePragma = true;
    if (name == "charset" && !charset) charset = value;
    if (name == "content" && !contentCharset) contentCharset = charsetInContent(value);
  }
  // A charset attribute settles the matter: if its label is unknown, the content attribute is not
  // tried in its place.
  if (charset) return encodingForLabel(*charset);
  if (contentTypePragma && contentCharset) return encodingForLabel(*contentCharset);
  return std::nullopt;
}

bool isAsciiLetter(char c) {
  return upperAscii(c) >= 'A' && upperAscii(c) <= 'Z';
}
}  // namespace

// Only a complete mark counts; the bytes EF BB alone give nullopt.
std::optional<ByteOrderMark> findByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return ByteOrderMark{{EncodingKind::kUtf8, std::string(kUtf8Name)}, 3};
  }
  // The mark is U+FEFF, so its low byte FF in front means little-endian, and FE in front
  // big-endian.
  if (bytes.starts_with("\xFF\xFE")) {
    return ByteOrderMark{{EncodingKind::kUtf16LittleEndian, "UTF-16LE"}, 2};
  }
  if (bytes.starts_with("\xFE\xFF")) {
    return ByteOrderMark{{EncodingKind::kUtf16BigEndian, "UTF-16BE"}, 2};
  }
  return std::nullopt;
}

// Case and outer blanks do not matter: " Latin1 " becomes "latin1", which the table maps to
// windows-1252.
std::optional<InputEncoding> encodingForLabel(std::string_view label) {
  const std::string lower = lowered(trimmed(label));
  // Must come before iconv is asked, as some implementations take an empty name for the locale's
  // own charset.
  if (lower.empty()) return std::nullopt;
  for (const Label& known : kLabels) {
    // cppcheck-suppress useStlAlgorithm
    if (known.label == lower) return InputEncoding{known.kind, std::string(known.name)};
  }
  // Opened only to learn whether iconv knows the name, and closed again at once; the conversion
  // itself needs a descriptor of its own.
  iconv_t probe = ::iconv_open("UTF-8", lower.c_str());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's value for a name it does not know
  if (probe == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  ::iconv_close(probe);
  return InputEncoding{EncodingKind::kOther, lower};
}

std::optional<InputEncoding> declaredEncoding(std::string_view bytes) {
  bytes = bytes.substr(0, kCharsetScanBytes);
  std::size_t at = 0;
  // Each branch below moves at forward or returns, so the scan ends.
  while ((at = bytes.find('<', at)) != std::string_view::npos) {
    if (bytes.substr(at).starts_with("<!--")) {
      // The search starts at the opening's own dashes, so a comment whose '>' follows them
      // directly is already closed, as browsers read it.
      std::size_t end = bytes.find("-->", at + 2);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 3;
      continue;
    }
    // A blank or '/' must follow the name, so that a longer name such as "metadata" is treated as
    // another tag.
    if (startsWithLowered(bytes, at, "<meta") && at + 5 < bytes.size() &&
        (isSpace(bytes[at + 5]) || bytes[at + 5] == '/')) {
      AttributeReader reader(bytes, at + 5);
      if (auto encoding = metaEncoding(reader)) return encoding;
      at = reader.position();
      continue;
    }
    // Steps over the '/' of an end tag, so that start and end tags are skipped in the same way.
    std::size_t nameAt = at + 1 < bytes.size() && bytes[at + 1] == '/' ? at + 2 : at + 1;
    if (nameAt < bytes.size() && isAsciiLetter(bytes[nameAt])) {
      // Another tag: its attributes are skipped whole, so that a '>' or a
      // "<meta" inside a quoted value is not taken for markup.
      while (nameAt < bytes.size() && !isSpace(bytes[nameAt]) && bytes[nameAt] != '>') ++nameAt;
      AttributeReader reader(bytes, nameAt);
      std::string name;
      std::string value;
      // The attributes themselves are not wanted; the calls are made to bring the reader to the
      // tag's end.
      while (reader.next(name, value)) {
      }
      at = reader.position();
      continue;
    }
    // A doctype, a processing instruction or a '/' without a letter behind it runs to the next
    // '>', with quotes given no meaning.
    if (at + 1 < bytes.size() &&
        (bytes[at + 1] == '!' || bytes[at + 1] == '/' || bytes[at + 1] == '?')) {
      std::size_t end = bytes.find('>', at + 1);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 1;
      continue;
    }
    // A '<' that opens nothing, as in "a < b", is text. Without this step, find would return the
    // same one forever.
    ++at;
  }
  return std::nullopt;
}
