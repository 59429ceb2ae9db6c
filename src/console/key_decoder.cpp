/*
 * Buffers terminal bytes and cuts keys off the front. feed appends bytes and notes their time,
 * next removes one key, and deadline says when a waiting sequence falls due. Bytes that don't
 * begin with Esc are typed keys; for the rest decodeEscape tries the table of known sequences,
 * then the general shape of an escape sequence. Times given to feed and next must come from the
 * same millisecond clock.
 */
#include "console/key_decoder.h"

namespace {
constexpr char kEsc = 0x1B;

// After ESC [ come parameter bytes, then intermediate bytes, then one final byte, in the ranges
// ECMA-48 gives them.
bool isParameterByte(unsigned char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool isFinalByte(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}
}  // namespace

KeyDecoder::KeyDecoder() {
  const std::pair<const char*, KeyCode> common[] = {
      {"\033OP", keys::kF1},      {"\033OQ", keys::kF2},        {"\033OR", keys::kF3},
      {"\033OS", keys::kF4},      {"\033[11~", keys::kF1},      {"\033[12~", keys::kF2},
      {"\033[13~", keys::kF3},    {"\033[14~", keys::kF4},      {"\033[15~", keys::kF5},
      {"\033[17~", keys::kF6},    {"\033[18~", keys::kF7},      {"\033[19~", keys::kF8},
      {"\033[20~", keys::kF9},    {"\033[21~", keys::kF10},     {"\033[23~", keys::kF11},
      {"\033[24~", keys::kF12},   {"\033[[A", keys::kF1},       {"\033[[B", keys::kF2},
      {"\033[[C", keys::kF3},     {"\033[[D", keys::kF4},       {"\033[[E", keys::kF5},
      {"\033[A", keys::kUp},      {"\033[B", keys::kDown},      {"\033[C", keys::kRight},
      {"\033[D", keys::kLeft},    {"\033OA", keys::kUp},        {"\033OB", keys::kDown},
      {"\033OC", keys::kRight},   {"\033OD", keys::kLeft},      {"\033[H", keys::kHome},
      {"\033[F", keys::kEnd},     {"\033OH", keys::kHome},      {"\033OF", keys::kEnd},
      {"\033[1~", keys::kHome},   {"\033[7~", keys::kHome},     {"\033[4~", keys::kEnd},
      {"\033[8~", keys::kEnd},    {"\033[2~", keys::kInsert},   {"\033[3~", keys::kDelete},
      {"\033[5~", keys::kPageUp}, {"\033[6~", keys::kPageDown},
  };
  for (const auto& [bytes, key] : common) addSequence(bytes, key);
  // Alt+1 ... Alt+9 and Alt+0 (Esc and the digit in one burst) stand for F1 ...
  // F10: desktop terminals often keep F1 (help) and F10 (menu) for themselves.
  const KeyCode altDigits[] = {keys::kF10, keys::kF1, keys::kF2, keys::kF3, keys::kF4,
                               keys::kF5,  keys::kF6, keys::kF7, keys::kF8, keys::kF9};
  for (char digit = '0'; digit <= '9'; ++digit) {
    // The table starts with F10 because it is indexed by the digit: Alt+1 takes entry 1, F1, and
    // Alt+0 takes entry 0.
    addSequence(std::string{kEsc, digit}, altDigits[digit - '0']);
  }
}

void KeyDecoder::addSequence(std::string_view bytes, KeyCode key) {
  // Only escape sequences are decoded as wholes; single bytes are typed keys
  // (a terminal whose Backspace sends DEL or ^H gives Backspace either way).
  if (bytes.size() < 2 || bytes[0] != kEsc) return;
  // Byte strings stay unique in the table, so the last key given for a sequence wins.
  for (auto& [known, knownKey] : sequences_) {
    if (known == bytes) {
      knownKey = key;
      return;
    }
  }
  sequences_.emplace_back(bytes, key);
}

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
  // An empty read must not restart the escape delay.
  if (bytes.empty()) return;
  pending_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  lastByteMs_ = nowMs;
}

// Only judges the front of the buffer, which must begin with Esc; next does the removing.
KeyDecoder::Decoded KeyDecoder::decodeEscape() const {
  std::string_view p = pending_;
  std::size_t longest = 0;
  KeyCode longestKey = keys::kNone;
  bool prefixOfKnown = false;
  for (const auto& [known, key] : sequences_) {
    if (p.starts_with(known)) {
      if (known.size() > longest) {
        longest = known.size();
        longestKey = key;
      }
    } else if (known.starts_with(p)) {
      prefixOfKnown = true;
    }
  }
  // A full match that also begins a longer known sequence still waits. Its length and key go along
  // for next to use once the delay is over.
  if (prefixOfKnown) return {Match::kIncomplete, longest, longestKey};
  if (longest != 0) return {Match::kComplete, longest, longestKey};
  if (p.size() < 2) return {Match::kIncomplete};
  const auto second = static_cast<unsigned char>(p[1]);
  // The second Esc may begin a sequence of its own, so only the first is taken: ESC ESC [ A gives
  // Escape, then Up.
  if (second == kEsc) return {Match::kComplete, 1, keys::kEscape};
  if (second == '[') {
    // Finds the end of a sequence not in the table, so that its tail isn't read as typed keys: for
    // ESC [ 1 ; 5 A the final byte is at index 5 and all 6 bytes go as one kUnknown.
    std::size_t i = 2;
    while (i < p.size() && isParameterByte(static_cast<unsigned char>(p[i]))) ++i;
    while (i < p.size() && isIntermediateByte(static_cast<unsigned char>(p[i]))) ++i;
    if (i == p.size()) return {Match::kIncomplete};
    if (isFinalByte(static_cast<unsigned char>(p[i]))) {
      return {Match::kComplete, i + 1, keys::kUnknown};
    }
    return {Match::kComplete, 2, keys::kUnknown};  // broken sequence: Alt+[
  }
  if (second == 'O') {
    if (p.size() < 3) return {Match::kIncomplete};
    return {Match::kComplete, 3, keys::kUnknown};
  }
  return {Match::kComplete, 2, keys::kUnknown};  // Alt+key
}

KeyCode KeyDecoder::next(std::int64_t nowMs) {
  if (pending_.empty()) return keys::kNone;
  if (pending_[0] != kEsc) {
    const auto byte = static_cast<std::uint8_t>(pending_[0]);
    pending_.erase(0, 1);
    return keys::fromByte(byte);
  }
  Decoded d = decodeEscape();
  if (d.match == Match::kIncomplete) {
    if (nowMs - lastByteMs_ < kEscapeDelayMs) return keys::kNone;
    // Nothing more came: the shorter known sequence, a lone Esc, or a
    // sequence whose rest never arrived (swallowed as one ignored key).
    if (d.length == 0) {
      d.length = pending_.size();
      d.key = pending_.size() == 1 ? keys::kEscape : keys::kUnknown;
    }
  }
  // The length is at least 1 here, so every decoded key shortens the buffer; bytes after it stay
  // for the next call.
  pending_.erase(0, d.length);
  return d.key;
}

// No value means that nothing is pending or that next has a key at once, so call next until it
// gives kNone before sleeping on this. A last byte at 1000 gives 1050, the first time at which
// next stops waiting.
std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (pending_.empty() || pending_[0] != kEsc) return std::nullopt;
  if (decodeEscape().match == Match::kComplete) return std::nullopt;
  return lastByteMs_ + kEscapeDelayMs;
}
