// The values that live for the whole run: the persisted Settings, the RunState
// every phase shares, and the run context that hands both to the phases.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TextScreen;
class CommandShell;

inline constexpr std::size_t kLinkTargetPlaces = 16;

struct Settings {
  std::uint16_t bottomSelector = 10;  // 10 to 999
  std::uint16_t compress = 0;         // 0 or 2: line-end bytes left off entry lines
  std::uint16_t fileType = 0;         // 1: one page per letter; 0: one large file
  std::uint16_t barMode = 0;          // 0: letters with entries; 1: all 26
  // The link target's characters; the places behind the last one hold zeros.
  std::array<std::uint8_t, kLinkTargetPlaces> linkTarget{};
  std::uint16_t targetLength = 0;  // 0 to 16

  std::string_view target() const {
    return {reinterpret_cast<const char*>(linkTarget.data()), targetLength};
  }
  bool letterPages() const { return fileType == 1; }
  bool operator==(const Settings&) const = default;
};

// One of the two file slots. A slot whose open or create failed holds no file,
// and every operation on it does nothing.
struct FileSlot {
  int fd = -1;
  std::string name;  // the name as found or created on disk
  // First failed write or close on this slot (errno), sticky until the slot is reused.
  int writeError = 0;
  std::vector<std::uint8_t> writeBuffer;
  bool isOpen() const { return fd >= 0; }
};

inline constexpr std::size_t kLineBufferSize = 1128;
inline constexpr std::size_t kLetters = 26;
using LetterTally = std::array<std::uint32_t, kLetters>;

struct RunState {
  int lastError = 0;  // errno of the last file or program call, 0 on success
  FileSlot inputFile;
  FileSlot outputFile;
  std::array<std::uint8_t, kLineBufferSize> lineBuffer{};
  std::uint64_t bytesRead = 0;
  std::uint64_t fileSize = 0;
  bool secondPass = false;
  std::int16_t sortColumn = 0;
  std::int16_t keyColumn = 0;
  LetterTally letterTally{};
  std::uint32_t pageEntryCount = 0;
  // The shell has run on the terminal: where it left the cursor is unknown.
  bool shellRan = false;
};

struct RunContext {
  Settings settings;
  RunState state;
  TextScreen& screen;
  CommandShell& shell;
};
