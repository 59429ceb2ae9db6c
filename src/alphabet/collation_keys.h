// Each entry's place in a language's order as bytes: the first locale's ICU
// collation key, written so that a plain byte sort of lines orders them by it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
class UnicodeString;
U_NAMESPACE_END

// Marks the end of an escaped key; no key byte is ever written as it.
inline constexpr char kKeyEnd = '\0';

class CollationKeys {
 public:
  // The collator of the list's first locale at its default strength.
  explicit CollationKeys(std::string_view locales);
  ~CollationKeys();
  CollationKeys(const CollationKeys&) = delete;
  CollationKeys& operator=(const CollationKeys&) = delete;

  // Appends the key of the line's visible text from keyColumn on, then
  // kKeyEnd. The key holds no LF and no kKeyEnd byte, and keys compared as
  // unsigned bytes (their ends included) compare as the collator does.
  void append(std::span<const std::uint8_t> line, int keyColumn, std::string& out);
  // The same for a text already read (visibleText).
  void append(const icu::UnicodeString& text, std::string& out);
  const icu::Collator& collator() const { return *collator_; }

 private:
  std::unique_ptr<icu::Collator> collator_;
  std::string raw_;  // the last key as ICU gave it
};
