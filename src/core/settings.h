// The options the user sets on the option screen and that persist in
// quorvel.cfg, with their defaults.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kLinkTargetPlaces = 16;

// The three modes, each a 16-bit word of quorvel.cfg. A damaged file can hold
// any other value: it is kept as read (the option screen shows it and its key
// leaves it alone) and works as the first value of its kind.
enum class Compress : std::uint16_t {
  kWhole = 0,        // entry lines written whole
  kLineEndsOff = 2,  // entry lines without their line ends
};
enum class FileType : std::uint16_t {
  kLargeFile = 0,    // one large file, quorvel.htm
  kLetterPages = 1,  // one page per letter
};
enum class BarMode : std::uint16_t {
  kAsIs = 0,  // the letters with entries
  kFull = 1,  // all 26
};
// A value the option screen's key can switch: one of the two of its kind.
constexpr bool isKnown(Compress value) {
  return value == Compress::kWhole || value == Compress::kLineEndsOff;
}
constexpr bool isKnown(FileType value) {
  return value == FileType::kLargeFile || value == FileType::kLetterPages;
}
constexpr bool isKnown(BarMode value) {
  return value == BarMode::kAsIs || value == BarMode::kFull;
}
// The range the option screen keeps the bottom selector in.
inline constexpr std::uint16_t kLowestBottomSelector = 10;
inline constexpr std::uint16_t kHighestBottomSelector = 999;
// The lowest byte the option screen takes as a link target character.
inline constexpr std::uint8_t kLowestTargetCharacter = 0x21;

// What every page and the large file begin with, from the command line alone
// (quorvel.cfg's format is fixed): a declared charset, a viewport for phones,
// a style sheet for narrow and dark screens, a title.
struct PageHead {
  std::string charset;  // empty: none declared
  bool viewport = false;
  bool responsive = false;  // implies the viewport
  std::string title{};      // empty: none
  bool operator==(const PageHead&) const = default;
};

struct Settings {
  // 10 to 999 as the option screen and the flags keep it; a damaged
  // quorvel.cfg can give any value, which the screen's keys bring back.
  std::uint16_t bottomSelector = 10;
  Compress compress = Compress::kWhole;
  FileType fileType = FileType::kLargeFile;
  BarMode barMode = BarMode::kAsIs;
  // The link target's characters; the places behind the last one hold zeros.
  std::array<std::uint8_t, kLinkTargetPlaces> linkTarget{};
  std::uint16_t targetLength = 0;  // 0 to 16

  std::string_view target() const {
    return {reinterpret_cast<const char*>(linkTarget.data()), targetLength};
  }
  bool letterPages() const { return fileType == FileType::kLetterPages; }
  bool dropsLineEnds() const { return compress == Compress::kLineEndsOff; }
  bool fullBar() const { return barMode == BarMode::kFull; }
  bool operator==(const Settings&) const = default;
};
