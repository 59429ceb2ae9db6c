#include "alphabet/collation_keys.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include "alphabet/locales.h"
#include "alphabet/visible_text.h"
#include "core/byte_text.h"

namespace {
// An ICU key ends with the only zero byte it holds. An LF, which would cut
// the line, and the escape byte itself are written as two bytes that keep
// the order: the escape, then 1 for an LF or 2 for the escape.
constexpr std::uint8_t kEscape = 0x0B;
constexpr std::size_t kFirstKeyRoom = 256;
}  // namespace

CollationKeys::CollationKeys(std::string_view locales) : raw_(kFirstKeyRoom, '\0') {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale first = icu::Locale::createCanonical(localeNames(locales).front().c_str());
  collator_.reset(icu::Collator::createInstance(first, status));
}

CollationKeys::~CollationKeys() = default;

void CollationKeys::append(std::span<const std::uint8_t> line, int keyColumn, std::string& out) {
  append(visibleText(line, keyColumn), out);
}

void CollationKeys::append(const icu::UnicodeString& text, std::string& out) {
  auto* room = reinterpret_cast<std::uint8_t*>(raw_.data());
  auto length = collator_->getSortKey(text, room, static_cast<std::int32_t>(raw_.size()));
  if (static_cast<std::size_t>(length) > raw_.size()) {
    raw_.resize(static_cast<std::size_t>(length));
    room = reinterpret_cast<std::uint8_t*>(raw_.data());
    length = collator_->getSortKey(text, room, length);
  }
  // Without its own ending zero, which kKeyEnd takes the place of; the
  // stretches between bytes to escape go across at once.
  const auto* bytes = reinterpret_cast<const char*>(room);
  const std::size_t size = length > 0 ? static_cast<std::size_t>(length) - 1 : 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = room[i];
    if (byte != kLineFeed && byte != kEscape) continue;
    out.append(bytes + from, i - from);
    out.push_back(static_cast<char>(kEscape));
    out.push_back(static_cast<char>(byte == kLineFeed ? 1 : 2));
    from = i + 1;
  }
  out.append(bytes + from, size - from);
  out.push_back(kKeyEnd);
}
