/*
 * Turns HTML bytes into data-file lines, and the outcome into sentences for the user. A reading
 * takes a head of at most kHtmlProbeBytes, refuses it when it is empty, has no '<' or looks
 * binary, and then chooses the encoding. The head and the rest of the source pass through
 * ConvertedInput as UTF-8 into findLinks, which pulls blocks and hands each link to a callback.
 * For an import that callback is takeLink, which writes a line or counts a skip. The two summaries
 * work from the finished ImportResult alone.
 */
#include "import/import_links.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <variant>

#include "import/html_links.h"
#include "import/utf8_converter.h"

namespace {
constexpr std::size_t kReadBlock = std::size_t{64} * 1024;

// How the summary names each reason, for one link and for several.
struct ReasonWords {
  SkipReason reason;
  std::string_view one;
  std::string_view several;
};
constexpr ReasonWords kReasonWords[] = {
    {SkipReason::kNoAddress, "without an address", "without an address"},
    {SkipReason::kPlaceQuery, "place: query", "place: queries"},
    {SkipReason::kScript, "script link", "script links"},
    {SkipReason::kTooLong, "too long for a line of 949 bytes", "too long for a line of 949 bytes"},
};
// A reason without words here would be counted but never named in the summary, so the table grows
// together with kSkipReasons, which also sizes the counters.
static_assert(std::size(kReasonWords) == kSkipReasons);
static_assert(kLongestLinkLine == 949, "the words of kTooLong name the line limit");

std::string count(std::uint64_t n, std::string_view one, std::string_view several) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : several);
}

// The first bytes of a source, as many as asked for or all it has, or the
// errno of the read that failed.
struct Head {
  std::string bytes;
  int error = 0;
};

// One read may return less than was asked for, so this loops until size bytes or the end. A head
// shorter than size therefore means the source has ended, which readHtmlLinks relies on when it
// chooses the encoding.
Head readHead(ByteSource& source, std::size_t size) {
  Head head;
  head.bytes.resize(size);
  std::size_t filled = 0;
  while (filled < size) {
    ssize_t n = source.read({head.bytes.data() + filled, size - filled});
    if (n < 0) {
      // Here bytes still has its full size, zero-filled past what arrived, so a caller must check
      // error before using it.
      head.error = errno;
      return head;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  head.bytes.resize(filled);
  return head;
}

// The parser's input: the file's bytes made UTF-8 a block at a time, starting
// with the head already read.
class ConvertedInput {
 public:
  ConvertedInput(ByteSource& source, const InputEncoding& encoding, std::string head)
      : source_(source), converter_(encoding), raw_(std::move(head)) {}

  // A refill may yield no output, and findLinks takes a 0 as the end of the document, so the loop
  // goes on until there are bytes to give or the source has ended.
  int read(char* buffer, int size) {
    while (at_ == converted_.size() && !ended_) {
      if (!refill()) return -1;
    }
    std::size_t n = std::min(converted_.size() - at_, static_cast<std::size_t>(size));
    std::memcpy(buffer, converted_.data() + at_, n);
    at_ += n;
    return static_cast<int>(n);
  }
  int error() const { return error_; }
  std::uint64_t undecodableBytes() const { return converter_.undecodableBytes(); }

 private:
  bool refill() {
    converted_.clear();
    at_ = 0;
    // Only the head is ever waiting here, on the first refill; each refill empties raw_, so later
    // ones read the source.
    if (raw_.empty()) {
      raw_.resize(kReadBlock);
      ssize_t n = source_.read(raw_);
      if (n < 0) {
        error_ = errno;
        return false;
      }
      raw_.resize(static_cast<std::size_t>(n));
      // The empty last block still goes through the converter, told that nothing follows, so
      // whatever it puts out at the end is handed on before read returns 0.
      ended_ = n == 0;
    }
    converter_.convert(raw_, ended_, converted_);
    raw_.clear();
    return true;
  }

  ByteSource& source_;
  Utf8Converter converter_;
  std::string raw_;
  std::string converted_;
  // How much of converted_ has been handed out; a refill is due when it reaches the end.
  std::size_t at_ = 0;
  bool ended_ = false;
  int error_ = 0;
};
}  // namespace

namespace {
// How the HTML standard's sniffing knows a page by its beginning: one of
// these, letter case aside, followed by a blank or '>' (a comment and an XML
// declaration by themselves), after any leading white space.
constexpr std::string_view kPageSignatures[] = {
    "<!DOCTYPE HTML", "<HTML", "<HEAD",  "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT",
    "<TABLE",         "<A",    "<STYLE", "<TITLE",  "<B",      "<BODY", "<BR",  "<P"};

bool beginsAsAPage(std::string_view head) {
  // A head of blanks alone gives npos, which min turns into its full size, leaving it empty.
  head.remove_prefix(std::min(head.find_first_not_of("\t\n\f\r "), head.size()));
  if (head.starts_with("<!--") || head.starts_with("<?xml")) return true;
  return std::any_of(std::begin(kPageSignatures), std::end(kPageSignatures),
                     [head](std::string_view signature) {
                       // The byte after the signature must exist too, so a head that is just "<a"
                       // does not match.
                       if (head.size() <= signature.size()) return false;
                       for (std::size_t i = 0; i < signature.size(); ++i) {
                         // Only the head is upper-cased, so the signatures must be written in
                         // capitals. The cast matters because toupper is undefined for negative
                         // values.
                         if (std::toupper(static_cast<unsigned char>(head[i])) != signature[i]) {
                           return false;
                         }
                       }
                       const char after = head[signature.size()];
                       // This keeps "<abbr>" from passing as "<A", since a 'b' follows, while "<a
                       // href" matches.
                       return after == ' ' || after == '>';
                     });
}
}  // namespace

// The byte-order mark has to be tested before the control bytes: UTF-16 text is full of NULs and
// would otherwise be refused.
bool looksBinary(std::string_view head) {
  // A byte-order mark makes the rest text, and a page's beginning makes it HTML.
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") ||
      head.starts_with("\xEF\xBB\xBF") || beginsAsAPage(head)) {
    return false;
  }
  head = head.substr(0, kBinaryProbeBytes);
  return std::any_of(head.begin(), head.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x08 || byte == 0x0B || (byte >= 0x0E && byte <= 0x1A) ||
           (byte >= 0x1C && byte <= 0x1F);
  });
}

ImportResult readHtmlLinks(ByteSource& source, const LinkTaker& take, const OutlineTaker* outline) {
  ImportResult result;
  Head first = readHead(source, kHtmlProbeBytes);
  std::string head = std::move(first.bytes);
  if (first.error != 0) {
    result.end = ImportEnd::kReadError;
    result.error = first.error;
    return result;
  }
  if (head.empty()) {
    result.end = ImportEnd::kEmpty;
    return result;
  }
  if (head.find('<') == std::string::npos) {
    result.end = ImportEnd::kNotHtml;
    return result;
  }
  // A '<' somewhere in a program or a picture makes it no page of links.
  if (looksBinary(head)) {
    result.end = ImportEnd::kBinary;
    return result;
  }
  result.encoding = chooseEncoding(source, head, head.size() < kHtmlProbeBytes);
  result.error = result.encoding.readError;
  // ConvertedInput goes on from where the source stands, so after a rewind the old head would come
  // through twice; the head is read again to bring the two back in step.
  if (result.error == 0 && result.encoding.rewound) {
    Head again = readHead(source, kHtmlProbeBytes);
    head = std::move(again.bytes);
    result.error = again.error;
  }
  if (result.error != 0) {
    result.end = ImportEnd::kReadError;
    return result;
  }
  // This follows the second reading, which brings the mark back; a length of 0 erases nothing.
  head.erase(0, result.encoding.byteOrderMark);
  ConvertedInput input(source, result.encoding.encoding, std::move(head));
  ParseEnd end = findLinks([&input](char* buffer, int size) { return input.read(buffer, size); },
                           take, outline);
  // Complete only after findLinks returns, and kept for early ends as well. kDocumentEnd matches
  // no branch below and leaves end at kDone.
  result.undecodableBytes = input.undecodableBytes();
  if (end == ParseEnd::kStopped) {
    result.end = ImportEnd::kWriteError;
  } else if (end == ParseEnd::kTokenTooLong) {
    result.end = ImportEnd::kTokenTooLong;
  } else if (end == ParseEnd::kTooDeep) {
    result.end = ImportEnd::kTooDeep;
  } else if (end == ParseEnd::kReadError) {
    result.end = ImportEnd::kReadError;
    // Stays 0 when findLinks gave kReadError because it could not create a parser, as no read
    // failed then.
    result.error = input.error();
  }
  return result;
}

ImportResult importLinks(ByteSource& source, const LinkLineOptions& options,
                         const LineWriter& write) {
  // The counts are kept apart from the reading's result, which is made last.
  ImportResult counts;
  ImportResult result = readHtmlLinks(source, [&](std::string_view href, std::string_view text) {
    return takeLink(counts, href, text, options, write);
  });
  // Links handled before an early end stay counted, whatever end says.
  result.imported = counts.imported;
  result.skipped = counts.skipped;
  return result;
}

// A skipped link returns true, so only a failed write stops the parse.
bool takeLink(ImportResult& result, std::string_view href, std::string_view text,
              const LinkLineOptions& options, const LineWriter& write) {
  auto made = linkLine(href, text, options);
  if (const auto* reason = std::get_if<SkipReason>(&made)) {
    ++result.skipped[static_cast<std::size_t>(*reason)];
    return true;
  }
  std::string& line = std::get<std::string>(made);
  // The limit of 949 bytes excludes the LF, so write may get 950.
  line.push_back('\n');
  if (!write(line)) return false;
  ++result.imported;
  return true;
}

// Appending to the string reports success each time, so this import cannot end as kWriteError.
ImportResult importLinks(std::string_view html, const LinkLineOptions& options) {
  MemorySource source(html);
  std::string lines;
  ImportResult result = importLinks(source, options, [&lines](std::string_view line) {
    lines.append(line);
    return true;
  });
  result.dataFile = std::move(lines);
  return result;
}

// With 2 links imported from a.html, 1 script link and 3 long ones skipped, and no option named:
// "2 links imported from a.html; skipped 1 script link, 3 too long for a line of 949 bytes".
// Reasons come in table order, and those with a count of 0 are left out.
std::string importSummary(const ImportResult& result, std::string_view fileName,
                          std::string_view keepScriptsOption) {
  std::string summary = result.imported == 0
                            ? "no link imported from "
                            : count(result.imported, "link", "links") + " imported from ";
  summary.append(fileName);
  std::string reasons;
  for (const ReasonWords& words : kReasonWords) {
    std::size_t n = result.skippedFor(words.reason);
    if (n == 0) continue;
    reasons.append(reasons.empty() ? "" : ", ").append(count(n, words.one, words.several));
    // The way to keep them, for one's own bookmarklets.
    if (words.reason == SkipReason::kScript && !keepScriptsOption.empty()) {
      reasons.append(" (kept with ").append(keepScriptsOption).append(")");
    }
  }
  if (!reasons.empty()) summary.append("; skipped ").append(reasons);
  return summary;
}

std::string encodingSummary(const ImportResult& result, std::string_view fileName) {
  const EncodingChoice& choice = result.encoding;
  // Used only for an encoding other than UTF-8; a UTF-8 file with a byte-order mark gets no words
  // about it.
  std::string why;
  switch (choice.reason) {
    case EncodingReason::kByteOrderMark:
      why = "its byte-order mark";
      break;
    case EncodingReason::kDeclared:
      why = "its <meta> charset";
      break;
    case EncodingReason::kNotUtf8:
      why = "no charset declared, and not valid UTF-8";
      break;
    case EncodingReason::kValidUtf8:
    case EncodingReason::kReadOnceAsUtf8:
      break;
  }
  std::string line;
  if (choice.encoding.kind != EncodingKind::kUtf8) {
    line.append(fileName).append(" read as ").append(choice.encoding.name);
    line.append(" (").append(why).append(")");
  }
  // The file name is said once: an empty line begins with it, as in "a.html: 1 byte could not be
  // read as UTF-8 and became U+FFFD", and a started one goes on after "; ".
  if (result.undecodableBytes > 0) {
    line.append(line.empty() ? std::string(fileName) + ": " : "; ")
        .append(count(result.undecodableBytes, "byte", "bytes"))
        .append(" could not be read as ")
        .append(choice.encoding.name)
        .append(" and became U+FFFD");
  }
  if (result.droppedNuls > 0) {
    line.append(line.empty() ? std::string(fileName) + ": " : "; ")
        .append(count(result.droppedNuls, "NUL character", "NUL characters"))
        .append(" left out");
  }
  return line;
}
