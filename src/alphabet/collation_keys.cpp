/*
 * Turns text into ICU sort keys whose plain byte order is the collation order of the first locale
 * named, and appends them to the caller's string. The key buffer is kept between calls and only
 * grows.
 */
#include "alphabet/collation_keys.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include "alphabet/locales.h"
#include "alphabet/visible_text.h"

namespace {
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
  // getSortKey returns the length the whole key needs, ending zero included, even when it did not
  // fit. A 300-byte key grows the 256-byte buffer to 300 and is made again.
  if (static_cast<std::size_t>(length) > raw_.size()) {
    raw_.resize(static_cast<std::size_t>(length));
    room = reinterpret_cast<std::uint8_t*>(raw_.data());
    length = collator_->getSortKey(text, room, length);
  }
  // Without its own ending zero.
  if (length > 1)
    out.append(reinterpret_cast<const char*>(room), static_cast<std::size_t>(length) - 1);
}
