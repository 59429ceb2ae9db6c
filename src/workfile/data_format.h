// The data file quorvel.htl as the scanner and the work-file writer both see
// it: its name, its longest line, and the bytes that mark an entry's text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_text.h"
#include "core/line_limit.h"
#include "core/output_names.h"

// Its name is kDataFileName (core/output_names.h), its longest line
// kLongestDataLine (core/line_limit.h).

namespace data_format {
inline constexpr std::uint8_t kQuote = 0x22;    // with kGreater after it, ends the link tag
inline constexpr std::uint8_t kGreater = 0x3E;  // ends a tag
inline constexpr std::uint8_t kLess = 0x3C;     // starts a tag, and every data file
}  // namespace data_format
