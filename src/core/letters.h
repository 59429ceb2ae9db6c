// The letter rules: ASCII case, the key character of a sorted line, and the
// letter an entry is counted under.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::size_t kLetters = 26;
using LetterTally = std::array<std::uint32_t, kLetters>;

// The distance between an ASCII letter's two cases.
inline constexpr std::uint8_t kCaseOffset = 0x20;

constexpr std::uint8_t upperAscii(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - kCaseOffset) : c;
}
constexpr std::uint8_t lowerAscii(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + kCaseOffset) : c;
}
constexpr char upperAscii(char c) {
  return static_cast<char>(upperAscii(static_cast<std::uint8_t>(c)));
}
constexpr char lowerAscii(char c) {
  return static_cast<char>(lowerAscii(static_cast<std::uint8_t>(c)));
}

// Whether two names are the same, ASCII letter case aside.
constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// The letter a key character is counted under: 0 for A to 25 for Z.
constexpr std::size_t tallyLetter(std::uint8_t key) {
  key = upperAscii(key);
  if (key <= 'A') return 0;
  if (key >= 'Z') return kLetters - 1;
  return static_cast<std::size_t>(key - 'A');
}
static_assert(tallyLetter('a') == 0 && tallyLetter('0') == 0 && tallyLetter('m') == 12);
static_assert(tallyLetter('Z') == 25 && tallyLetter('~') == 25 && tallyLetter(0xE9) == 25);

// The letter page a key character opens when that page is not open yet: its
// letter's, upper case; Z for a character above Z (the signs 5Bh-60h and
// 7Bh-7Fh, and every non-ASCII first letter, as they are counted under Z);
// none ('\0') below A: digits and signs stay on the page that is open.
constexpr char pageLetter(std::uint8_t key) {
  key = upperAscii(key);
  if (key < 'A') return '\0';
  return key > 'Z' ? 'Z' : static_cast<char>(key);
}
static_assert(pageLetter('m') == 'M' && pageLetter('[') == 'Z' && pageLetter(0xC3) == 'Z');
static_assert(pageLetter('1') == '\0' && pageLetter(0x00) == '\0' && pageLetter('~') == 'Z');

// The key character of a line: the byte at keyColumn. A line too short to
// have one (or no key column) gives 00h, which counts under A and opens no page.
constexpr std::uint8_t keyCharacter(std::span<const std::uint8_t> line, int keyColumn) {
  if (keyColumn < 0 || static_cast<std::size_t>(keyColumn) >= line.size()) return 0x00;
  return line[static_cast<std::size_t>(keyColumn)];
}
