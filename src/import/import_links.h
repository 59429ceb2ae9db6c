// A data file made from any HTML file with links: one line per link in
// document order, read as a stream in the file's own encoding, and a count of
// the links left out, by reason.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "import/byte_source.h"
#include "import/encoding_choice.h"
#include "import/html_links.h"
#include "import/link_line.h"

inline constexpr std::size_t kSkipReasons = 4;

// A file with no '<' in this many first bytes is not HTML: refused before it
// is read further (an endless device among them).
inline constexpr std::size_t kHtmlProbeBytes = std::size_t{64} * 1024;
// Where a browser looks for the bytes that make a resource binary, not text.
inline constexpr std::size_t kBinaryProbeBytes = 512;

// Whether the first bytes of a file hold a byte that no text has (NUL and the
// control bytes other than tab, line feed, form feed, carriage return and
// escape), as the HTML standard's sniffing rule judges binary data: unless
// a byte-order mark or a page's beginning (<html, <a, <!-- ...) says text.
bool looksBinary(std::string_view head);

enum class ImportEnd {
  kDone,
  kNotHtml,     // no '<' in the first kHtmlProbeBytes
  kEmpty,       // no byte at all
  kBinary,      // bytes no text holds in the first kBinaryProbeBytes
  kReadError,   // error holds errno
  kWriteError,  // the line writer failed; it says why itself
  // A comment, tag or attribute value longer than kLongestToken: the import
  // stops there rather than hold it whole.
  kTokenTooLong,
  kTooDeep,  // elements nested deeper than kDeepestNesting
};

struct ImportResult {
  ImportEnd end = ImportEnd::kDone;
  int error = 0;
  EncodingChoice encoding;
  std::uint64_t undecodableBytes = 0;  // input bytes that became U+FFFD
  std::uint64_t droppedNuls = 0;       // NUL characters of a store's text, left out
  std::string dataFile;                // the lines, for an import of bytes in memory
  std::size_t imported = 0;
  std::array<std::size_t, kSkipReasons> skipped{};  // indexed by SkipReason

  std::size_t skippedFor(SkipReason reason) const {
    return skipped[static_cast<std::size_t>(reason)];
  }
};

// Takes one line with its LF; false when it could not be written, which ends
// the import.
using LineWriter = std::function<bool(std::string_view line)>;

ImportResult importLinks(ByteSource& source, const LinkLineOptions& options,
                         const LineWriter& write);

// The links (and the outline, when one is asked for) of an HTML document as
// findLinks reports them, read as importLinks reads it: the same probe for
// HTML, choice of encoding and limits, so that every reading of HTML ends
// the same way. A take that returns false ends it as kWriteError.
ImportResult readHtmlLinks(ByteSource& source, const LinkTaker& take,
                           const OutlineTaker* outline = nullptr);

// One link: its line, with its LF, handed to write and counted as imported,
// or its reason for being left out counted. False when write failed.
bool takeLink(ImportResult& result, std::string_view href, std::string_view text,
              const LinkLineOptions& options, const LineWriter& write);

// The same for bytes in memory, the lines kept in the result's dataFile.
ImportResult importLinks(std::string_view html, const LinkLineOptions& options);

// The one line that tells how the import went: how many links were imported,
// and how many were left out for which reason.
// keepScriptsOption: the option that keeps script links, named beside them.
std::string importSummary(const ImportResult& result, std::string_view fileName,
                          std::string_view keepScriptsOption);

// The line that tells how the file was decoded when it was not plain UTF-8,
// or how many of its bytes could not be (and how many NUL characters of a
// store's text were left out); empty otherwise.
std::string encodingSummary(const ImportResult& result, std::string_view fileName);
