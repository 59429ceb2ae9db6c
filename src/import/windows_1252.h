// windows-1252 as browsers decode it: every byte is a character. Bytes 80h-9Fh
// are mostly typographic signs; the five the code page leaves undefined (81h,
// 8Dh, 8Fh, 90h, 9Dh) are the C1 controls of the same value, as in Latin-1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80h
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88h
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90h
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98h
};

constexpr std::array<std::uint16_t, 256> windows1252Table() {
  std::array<std::uint16_t, 256> table{};
  for (std::size_t code = 0; code < 256; ++code) table[code] = static_cast<std::uint16_t>(code);
  for (std::size_t i = 0; i < 32; ++i) table[0x80 + i] = kWindows1252High[i];
  return table;
}

// The code point of every byte.
inline constexpr std::array<std::uint16_t, 256> kWindows1252 = windows1252Table();
static_assert(kWindows1252[0x80] == 0x20AC && kWindows1252[0x9F] == 0x0178);
static_assert(kWindows1252[0xE9] == 0x00E9 && kWindows1252[0x8D] == 0x008D);
