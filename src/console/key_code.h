// Key words as the option screen expects them: scan code in the high byte,
// character code in the low byte (0 for function and cursor keys).
#pragma once

#include <cstdint>

using KeyCode = std::uint16_t;

namespace keys {
inline constexpr KeyCode kNone = 0x0000;
inline constexpr KeyCode kEscape = 0x011B;
inline constexpr KeyCode kBackspace = 0x0E08;
inline constexpr KeyCode kTab = 0x0F09;
inline constexpr KeyCode kEnter = 0x1C0D;
inline constexpr KeyCode kCtrlAt = 0x0300;  // a typed NUL byte
inline constexpr KeyCode kSpace = 0x3920;
inline constexpr KeyCode kF1 = 0x3B00;
inline constexpr KeyCode kF2 = 0x3C00;
inline constexpr KeyCode kF3 = 0x3D00;
inline constexpr KeyCode kF4 = 0x3E00;
inline constexpr KeyCode kF5 = 0x3F00;
inline constexpr KeyCode kF6 = 0x4000;
inline constexpr KeyCode kF7 = 0x4100;
inline constexpr KeyCode kF8 = 0x4200;
inline constexpr KeyCode kF9 = 0x4300;
inline constexpr KeyCode kF10 = 0x4400;
inline constexpr KeyCode kHome = 0x4700;
inline constexpr KeyCode kUp = 0x4800;
inline constexpr KeyCode kPageUp = 0x4900;
inline constexpr KeyCode kLeft = 0x4B00;
inline constexpr KeyCode kRight = 0x4D00;
inline constexpr KeyCode kEnd = 0x4F00;
inline constexpr KeyCode kDown = 0x5000;
inline constexpr KeyCode kPageDown = 0x5100;
inline constexpr KeyCode kInsert = 0x5200;
inline constexpr KeyCode kDelete = 0x5300;
inline constexpr KeyCode kF11 = 0x8500;
inline constexpr KeyCode kF12 = 0x8600;
// A key the decoder recognised as a key but has no word for (Alt combinations
// other than Alt+digit, modified cursor keys, unknown sequences): zero low
// byte, so it is ignored.
inline constexpr KeyCode kUnknown = 0xFF00;

// The key word of one typed byte.
constexpr KeyCode fromByte(std::uint8_t byte) {
  switch (byte) {
    case 0x00:
      return kCtrlAt;  // never the "no key" word
    case 0x08:
    case 0x7F:
      return kBackspace;
    case 0x09:
      return kTab;
    case 0x0D:
      return kEnter;
    case 0x1B:
      return kEscape;
    case 0x20:
      return kSpace;
    default:
      return byte;
  }
}
}  // namespace keys
