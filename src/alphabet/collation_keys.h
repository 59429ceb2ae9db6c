// Each entry's place in a language's order as bytes: the first locale's ICU
// collation key, which orders entries as unsigned bytes.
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

class CollationKeys {
 public:
  // The collator of the list's first locale at its default strength.
  explicit CollationKeys(std::string_view locales);
  ~CollationKeys();
  CollationKeys(const CollationKeys&) = delete;
  CollationKeys& operator=(const CollationKeys&) = delete;

  // Appends the key of the line's visible text from keyColumn on: keys
  // compared as unsigned bytes, a key that is the start of another first,
  // compare as the collator does.
  void append(std::span<const std::uint8_t> line, int keyColumn, std::string& out);
  // The same for a text already read (visibleText).
  void append(const icu::UnicodeString& text, std::string& out);
  const icu::Collator& collator() const { return *collator_; }

 private:
  std::unique_ptr<icu::Collator> collator_;
  std::string raw_;  // the last key as ICU gave it
};
