// Turns the bytes a terminal sends into key words: known key sequences become
// their keys, a lone Esc is told from a sequence by a short delay, unknown
// sequences are swallowed whole as one ignored key, other bytes are typed keys.
// Alt+1 ... Alt+0 are read as F1 ... F10.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_code.h"

class KeyDecoder {
 public:
  static constexpr std::int64_t kEscapeDelayMs = 50;

  // Starts with the sequences common terminals send for the keys we name.
  KeyDecoder();

  // Adds the sequence a terminal description gives for a key, or replaces
  // the key an existing sequence of the same bytes stood for; a single byte
  // is a typed key and is not added.
  void addSequence(std::string_view bytes, KeyCode key);
  void feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
  // The next complete key, or keys::kNone when none is complete yet.
  KeyCode next(std::int64_t nowMs);
  // When an unfinished sequence will be decided without further bytes.
  std::optional<std::int64_t> deadline() const;
  bool empty() const { return pending_.empty(); }

 private:
  enum class Match { kComplete, kIncomplete };
  struct Decoded {
    Match match;
    std::size_t length = 0;
    KeyCode key = keys::kNone;
  };
  Decoded decodeEscape() const;

  std::vector<std::pair<std::string, KeyCode>> sequences_;
  std::string pending_;
  std::int64_t lastByteMs_ = 0;
};
