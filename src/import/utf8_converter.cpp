/*
 * Decodes a file block by block into UTF-8, with one decoder for each kind of encoding and iconv
 * for the rest. A character cut at a block's end waits in the converter's members, so one
 * converter serves one file, its blocks given in order. The call with last set turns what is still
 * unfinished into U+FFFD. Bytes that cannot be decoded pass through replacement, which also counts
 * them. The validator applies the same lead byte table and ranges as the UTF-8 decoder, but only
 * answers yes or no.
 */
#include "import/utf8_converter.h"

#include <iconv.h>

#include <array>
#include <cerrno>

#include "import/windows_1252.h"

namespace {
constexpr std::uint32_t kReplacement = 0xFFFD;

// iconv_open's value for a conversion it cannot make.
iconv_t noConverter() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr): iconv's own value
}

// The first byte of a UTF-8 character: how many bytes follow, and the range
// the second byte must lie in so that the character is neither overlong nor a
// surrogate nor past U+10FFFF. -1 for a byte no character starts with.
struct LeadByte {
  int following;
  std::uint8_t lowest;
  std::uint8_t highest;
  std::uint32_t bits;
};
LeadByte leadByte(std::uint8_t b) {
  // C0h and C1h are left out because they could only begin two-byte forms of 00h-7Fh.
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF, b & 0x1Fu};
  if (b >= 0xE0 && b <= 0xEF) {
    // E0 9F BF would spell 7FFh, which fits in two bytes, and ED A0 80 would spell the surrogate
    // D800h.
    return {2, static_cast<std::uint8_t>(b == 0xE0 ? 0xA0 : 0x80),
            static_cast<std::uint8_t>(b == 0xED ? 0x9F : 0xBF), b & 0x0Fu};
  }
  if (b >= 0xF0 && b <= 0xF4) {
    // F0 8F BF BF would spell FFFFh, which fits in three bytes, and F4 90 80 80 would spell
    // 110000h.
    return {3, static_cast<std::uint8_t>(b == 0xF0 ? 0x90 : 0x80),
            static_cast<std::uint8_t>(b == 0xF4 ? 0x8F : 0xBF), b & 0x07u};
  }
  return {-1, 0, 0, 0};
}
}  // namespace

// Each byte after the first carries six bits: 20ACh becomes E2 82 AC. Surrogates and values past
// 10FFFFh are not checked for, so the decoders sort them out before calling.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp == 0) return;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

struct Utf8Converter::IconvState {
  iconv_t cd = noConverter();
  std::string cut;  // bytes of a character that the next block completes
};

Utf8Converter::Utf8Converter(const InputEncoding& encoding) : kind_(encoding.kind) {
  if (kind_ != EncodingKind::kOther) return;
  iconv_ = std::make_unique<IconvState>();
  iconv_->cd = ::iconv_open("UTF-8", encoding.name.c_str());
}

// Defined here, where IconvState is complete, as its unique_ptr needs. A converter that failed to
// open still holds iconv's error value, which must not be closed.
Utf8Converter::~Utf8Converter() {
  if (iconv_ && iconv_->cd != noConverter()) ::iconv_close(iconv_->cd);
}

// The count is of input bytes, not of U+FFFD written: a character cut after three bytes adds 3 for
// one sign.
void Utf8Converter::replacement(std::string& out, std::uint64_t bytes) {
  appendUtf8(out, kReplacement);
  undecodable_ += bytes;
}

void Utf8Converter::convert(std::string_view bytes, bool last, std::string& out) {
  switch (kind_) {
    case EncodingKind::kUtf8:
      convertUtf8(bytes, last, out);
      break;
    case EncodingKind::kUtf16LittleEndian:
    case EncodingKind::kUtf16BigEndian:
      convertUtf16(bytes, last, out);
      break;
    case EncodingKind::kWindows1252:
      convertWindows1252(bytes, out);
      break;
    case EncodingKind::kOther:
      convertWithIconv(bytes, last, out);
      break;
  }
}

// The decoder of the encoding standard: an ill-formed sequence becomes one
// U+FFFD for its longest valid start, and the byte that broke it is read anew.
void Utf8Converter::convertUtf8(std::string_view bytes, bool last, std::string& out) {
  out.reserve(out.size() + bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    // Only between characters: inside one, an ASCII byte has to reach the range check below, which
    // ends the broken character. U+0000 stays out of the run so that it is dropped.
    if (needed_ == 0 && b != 0 && b < 0x80) {
      // A run of ASCII, most of any page or store, goes across at once.
      std::size_t end = i + 1;
      while (end < bytes.size()) {
        const auto c = static_cast<std::uint8_t>(bytes[end]);
        if (c == 0 || c >= 0x80) break;
        ++end;
      }
      out.append(bytes.data() + i, end - i);
      i = end;
      continue;
    }
    if (needed_ == 0) {
      ++i;
      if (b < 0x80) {
        if (b != 0) out.push_back(static_cast<char>(b));
        continue;
      }
      LeadByte lead = leadByte(b);
      if (lead.following < 0) {
        replacement(out, 1);
        continue;
      }
      needed_ = lead.following;
      seen_ = 1;
      lowest_ = lead.lowest;
      highest_ = lead.highest;
      codePoint_ = lead.bits;
      continue;
    }
    // i stays where it is. In E2 82 41 the 41h is out of range, so E2 82 becomes one U+FFFD
    // counted as 2 bytes, and with needed_ at 0 the 41h is then read as "A".
    if (b < lowest_ || b > highest_) {
      replacement(out, static_cast<std::uint64_t>(seen_));
      needed_ = 0;
      continue;  // b starts anew
    }
    ++i;
    // Only the second byte of a character can have a narrower range.
    lowest_ = 0x80;
    highest_ = 0xBF;
    codePoint_ = (codePoint_ << 6) | (b & 0x3Fu);
    ++seen_;
    if (--needed_ == 0) appendUtf8(out, codePoint_);
  }
  if (last && needed_ != 0) {
    replacement(out, static_cast<std::uint64_t>(seen_));
    needed_ = 0;
  }
}

void Utf8Converter::convertUtf16(std::string_view bytes, bool last, std::string& out) {
  const bool little = kind_ == EncodingKind::kUtf16LittleEndian;
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    // -1 stands for no byte waiting, since 0 is a byte like any other. Pairing byte by byte lets a
    // block end in the middle of a unit.
    if (oddByte_ < 0) {
      oddByte_ = b;
      continue;
    }
    std::uint32_t unit = little ? (static_cast<std::uint32_t>(b) << 8) | oddByte_
                                : (static_cast<std::uint32_t>(oddByte_) << 8) | b;
    oddByte_ = -1;
    if (leadSurrogate_ != 0) {
      std::uint32_t lead = leadSurrogate_;
      leadSurrogate_ = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // D83Dh and DE00h give 10000h + F400h + 200h = 1F600h.
        appendUtf8(out, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      replacement(out, 2);  // the lead alone; unit is read below
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      leadSurrogate_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      replacement(out, 2);
    } else {
      appendUtf8(out, unit);
    }
  }
  if (!last) return;
  // Both can be pending, a lead surrogate and then half a unit: two U+FFFD for 3 bytes.
  if (leadSurrogate_ != 0) replacement(out, 2);
  if (oddByte_ >= 0) replacement(out, 1);
  leadSurrogate_ = 0;
  oddByte_ = -1;
}

// One byte is one character here, so there is nothing to carry over to the next block and nothing
// to count as undecodable.
void Utf8Converter::convertWindows1252(std::string_view bytes, std::string& out) const {
  out.reserve(out.size() + bytes.size());
  for (char c : bytes) appendUtf8(out, kWindows1252[static_cast<std::uint8_t>(c)]);
}

void Utf8Converter::convertWithIconv(std::string_view bytes, bool last, std::string& out) {
  if (iconv_->cd == noConverter()) {
    for (std::size_t i = 0; i < bytes.size(); ++i) replacement(out, 1);
    return;
  }
  // The bytes held back go in front of the new ones, so an empty last block still settles them.
  std::string input = std::move(iconv_->cut);
  iconv_->cut.clear();
  input.append(bytes);
  char* in = input.data();
  std::size_t inLeft = input.size();
  std::array<char, 4096> block{};
  while (inLeft > 0) {
    char* to = block.data();
    std::size_t toLeft = block.size();
    std::size_t done = ::iconv(iconv_->cd, &in, &inLeft, &to, &toLeft);
    int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    // What was converted before an error is in the block too, so it is copied out before the error
    // is looked at. In UTF-8 a zero byte occurs only as U+0000, so it can be dropped byte by byte.
    for (const char* p = block.data(); p != to; ++p) {
      if (*p != '\0') out.push_back(*p);
    }
    // The block was full. in and inLeft have moved on, so the next round continues with an empty
    // block.
    if (error == E2BIG) continue;
    // iconv leaves in at the sequence it refused. Stepping over one byte lets the rest be tried
    // again and keeps the loop moving.
    if (error == EILSEQ) {
      replacement(out, 1);
      ++in;
      --inLeft;
      continue;
    }
    // The input ends inside a character: its bytes wait for the next block, or become one U+FFFD
    // if there is none.
    if (error == EINVAL) {
      if (!last) {
        iconv_->cut.assign(in, inLeft);
        return;
      }
      replacement(out, inLeft);
    }
    break;
  }
}

// A bad byte settles the answer for the whole file: valid_ stays false and later blocks are not
// read. A character cut at a block's end is no error here, so complete() has to be asked after the
// last block.
bool Utf8Validator::accept(std::string_view bytes) {
  for (std::size_t i = 0; valid_ && i < bytes.size(); ++i) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    if (needed_ == 0) {
      if (b < 0x80) continue;
      LeadByte lead = leadByte(b);
      if (lead.following < 0) valid_ = false;
      needed_ = lead.following;
      lowest_ = lead.lowest;
      highest_ = lead.highest;
      continue;
    }
    if (b < lowest_ || b > highest_) valid_ = false;
    lowest_ = 0x80;
    highest_ = 0xBF;
    --needed_;
  }
  return valid_;
}
