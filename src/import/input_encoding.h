// The encoding of an HTML file, taken as a browser takes it: a byte-order
// mark, else a charset its first bytes declare in a <meta> element.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class EncodingKind {
  kUtf8,
  kUtf16LittleEndian,
  kUtf16BigEndian,
  kWindows1252,
  kOther,  // converted through iconv, under the name in InputEncoding::name
};

struct InputEncoding {
  EncodingKind kind = EncodingKind::kUtf8;
  std::string name;  // the name said on standard error; iconv's name for kOther
};

// How much of the file a <meta> charset is looked for in.
inline constexpr std::size_t kCharsetScanBytes = 1024;

// The encoding a byte-order mark at the start of bytes names, and the mark's
// length; nullopt without one.
struct ByteOrderMark {
  InputEncoding encoding;
  std::size_t length;
};
std::optional<ByteOrderMark> findByteOrderMark(std::string_view bytes);

// The encoding that a <meta charset> or <meta http-equiv="Content-Type"
// content="...; charset=..."> within the first kCharsetScanBytes of bytes
// declares, outside comments and other tags' attributes; nullopt when none
// declares one that this system can read.
std::optional<InputEncoding> declaredEncoding(std::string_view bytes);

// The encoding a charset label names, as browsers read labels (iso-8859-1,
// latin1 and ascii are windows-1252; a declared UTF-16 is UTF-8, since the
// declaration itself was read as ASCII); nullopt for a name that iconv does
// not know either.
std::optional<InputEncoding> encodingForLabel(std::string_view label);

// The names said on standard error.
inline constexpr std::string_view kUtf8Name = "UTF-8";
inline constexpr std::string_view kWindows1252Name = "windows-1252";
