// The letters of an index in a language's alphabet: ICU's AlphabeticIndex
// for the first locale with the letters of every further one added, each
// entry filed under the bucket its visible text falls in, and the pages the
// buckets make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class AlphabeticIndex;
class UnicodeString;
U_NAMESPACE_END

// A page of the index: a letter, the page of digits and signs, or the page of
// the scripts outside the alphabets.
struct IndexLetter {
  enum class Kind { kSymbols, kLetter, kOthers };
  Kind kind = Kind::kLetter;
  std::string shown;       // in the heading and the bar, UTF-8: "A", "Å", "#", "…"
  std::string fileName;    // "A.htm", "Å.htm", "symbols.htm"
  std::string secondName;  // "a.htm" for A to Z, else empty
  std::string link;        // the bar's link without ".htm", percent-encoded: "a", "%C3%85"
};

class LetterIndex {
 public:
  explicit LetterIndex(std::string_view locales);
  ~LetterIndex();
  LetterIndex(const LetterIndex&) = delete;
  LetterIndex& operator=(const LetterIndex&) = delete;

  // The pages in the order of the index: the symbols first, the letters, the
  // others last. The first letter of the alphabet is letters()[firstLetter()].
  std::span<const IndexLetter> letters() const { return letters_; }
  std::size_t firstLetter() const { return firstLetter_; }

  // The bucket of the line's visible text from keyColumn on: buckets follow
  // the collator's order, so a sorted file's buckets never go down. Safe on
  // several threads at once.
  std::size_t bucketOf(std::span<const std::uint8_t> line, int keyColumn) const;
  std::size_t bucketOf(const icu::UnicodeString& text) const;  // of a text already read
  // The page (an index into letters()) of a bucket.
  std::size_t letterOf(std::size_t bucket) const { return pageOfBucket_[bucket]; }
  const std::string& locales() const { return locales_; }

 private:
  struct Buckets;
  std::string locales_;
  std::unique_ptr<Buckets> buckets_;
  std::vector<IndexLetter> letters_;
  std::vector<std::size_t> pageOfBucket_;
  std::size_t firstLetter_ = 0;
};

// The bytes of a file name as a link writes them: letters, digits and - . _ ~
// as they are, every other byte as %XX.
std::string percentEncoded(std::string_view name);
