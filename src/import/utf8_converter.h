// The bytes of a file in its encoding made UTF-8, a block at a time: what
// cannot be decoded becomes U+FFFD and is counted, and U+0000 is dropped (the
// HTML parser would take it for the end of its input).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "import/input_encoding.h"

class Utf8Converter {
 public:
  // An encoding of kind kOther whose name iconv cannot open converts every
  // byte to U+FFFD; encodingForLabel gives only names that it can.
  explicit Utf8Converter(const InputEncoding& encoding);
  ~Utf8Converter();
  Utf8Converter(const Utf8Converter&) = delete;
  Utf8Converter& operator=(const Utf8Converter&) = delete;

  // Appends the UTF-8 of bytes to out. A character cut at the block's end is
  // completed by the next block; last says that no block follows.
  void convert(std::string_view bytes, bool last, std::string& out);

  // The input bytes that became U+FFFD so far.
  std::uint64_t undecodableBytes() const { return undecodable_; }

 private:
  void convertUtf8(std::string_view bytes, bool last, std::string& out);
  void convertUtf16(std::string_view bytes, bool last, std::string& out);
  void convertWindows1252(std::string_view bytes, std::string& out) const;
  void convertWithIconv(std::string_view bytes, bool last, std::string& out);
  void replacement(std::string& out, std::uint64_t bytes);

  EncodingKind kind_;
  std::uint64_t undecodable_ = 0;
  // UTF-8: the character being read, the bytes still to come and read so far,
  // and the range its next byte must lie in.
  std::uint32_t codePoint_ = 0;
  int needed_ = 0;
  int seen_ = 0;
  std::uint8_t lowest_ = 0x80;
  std::uint8_t highest_ = 0xBF;
  // UTF-16: a byte waiting for its pair, and a lead surrogate for its trail.
  int oddByte_ = -1;
  std::uint32_t leadSurrogate_ = 0;
  // iconv: the converter and the bytes of a character cut at a block's end.
  struct IconvState;
  std::unique_ptr<IconvState> iconv_;
};

// Appends the UTF-8 of code point cp (U+0000 is dropped).
void appendUtf8(std::string& out, std::uint32_t cp);

// Whether bytes, read after the bytes before them, are still valid UTF-8:
// a validator for a first pass over a whole file.
class Utf8Validator {
 public:
  bool accept(std::string_view bytes);
  // At the file's end: no character left cut.
  bool complete() const { return valid_ && needed_ == 0; }

 private:
  bool valid_ = true;
  int needed_ = 0;
  std::uint8_t lowest_ = 0x80;
  std::uint8_t highest_ = 0xBF;
};
