/*
 * Builds ICU's immutable index once, in the constructor, and from it two tables: the pages in
 * display order and the page of each bucket. Lookups afterwards only read them: a text gives a
 * bucket, and the bucket gives a page. Several buckets may share a page, so the two numberings
 * differ.
 */
#include "alphabet/letter_index.h"

#include <unicode/alphaindex.h>
#include <unicode/locid.h>

#include "alphabet/locales.h"
#include "alphabet/visible_text.h"
#include "core/letters.h"
#include "core/output_names.h"

namespace {
constexpr std::string_view kSymbolsShown = "#";
constexpr std::string_view kOthersShown = "\u2026";  // …

IndexLetter letterPage(const std::string& label) {
  IndexLetter letter{IndexLetter::Kind::kLetter, label, label + std::string(kPageSuffix), {}, {}};
  // The size counts UTF-8 bytes, so only a plain A to Z gets the lower-case second name and link.
  // "Å" is two bytes and its link becomes "%C3%85".
  if (label.size() == 1 && label[0] >= 'A' && label[0] <= 'Z') {
    letter.secondName = std::string(1, lowerAscii(label[0])) + std::string(kPageSuffix);
    letter.link = std::string(1, lowerAscii(label[0]));
  } else {
    letter.link = percentEncoded(label);
  }
  return letter;
}

// The name must end in kPageSuffix, since the link is the name with that many characters cut off.
IndexLetter namedPage(IndexLetter::Kind kind, std::string_view shown, std::string_view name) {
  return {kind,
          std::string(shown),
          std::string(name),
          {},
          std::string(name.substr(0, name.size() - kPageSuffix.size()))};
}
}  // namespace

// Keeps the ICU index type out of the header; the destructor is defined below this struct because
// unique_ptr needs the complete type to delete it.
struct LetterIndex::Buckets {
  std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index;
};

LetterIndex::LetterIndex(std::string_view locales)
    : locales_(locales), buckets_(std::make_unique<Buckets>()) {
  const std::vector<std::string> names = localeNames(locales);
  UErrorCode status = U_ZERO_ERROR;
  icu::AlphabeticIndex alphabet(icu::Locale::createCanonical(names.front().c_str()), status);
  for (std::size_t i = 1; i < names.size(); ++i) {
    alphabet.addLabels(icu::Locale::createCanonical(names[i].c_str()), status);
  }
  buckets_->index.reset(alphabet.buildImmutableIndex(status));
  const icu::AlphabeticIndex::ImmutableIndex& index = *buckets_->index;
  letters_.push_back(namedPage(IndexLetter::Kind::kSymbols, kSymbolsShown, kSymbolsPageName));
  // Marks buckets for the last page, whose number is unknown until every letter has been added;
  // they hold 0 until then.
  std::vector<bool> others(static_cast<std::size_t>(index.getBucketCount()), false);
  for (std::int32_t i = 0; i < index.getBucketCount(); ++i) {
    const icu::AlphabeticIndex::Bucket& bucket = *index.getBucket(i);
    switch (bucket.getLabelType()) {
      case U_ALPHAINDEX_UNDERFLOW:
        pageOfBucket_.push_back(0);
        break;
      case U_ALPHAINDEX_NORMAL: {
        std::string label;
        bucket.getLabel().toUTF8String(label);
        // Only the symbols page exists at this point, so this is the first letter. With no letter
        // bucket firstLetter_ stays 0.
        if (letters_.size() == 1) firstLetter_ = 1;
        // The size before the push is the number the new page will get, so this must come first.
        pageOfBucket_.push_back(letters_.size());
        letters_.push_back(letterPage(label));
        break;
      }
      case U_ALPHAINDEX_INFLOW:
      case U_ALPHAINDEX_OVERFLOW:
        others[static_cast<std::size_t>(i)] = true;
        pageOfBucket_.push_back(0);
        break;
    }
  }
  // The scripts outside the alphabets, wherever they fall in the order, share
  // the last page.
  for (std::size_t i = 0; i < others.size(); ++i) {
    // With the symbols page and 26 letters the size is 27, the place the page pushed below takes.
    if (others[i]) pageOfBucket_[i] = letters_.size();
  }
  letters_.push_back(namedPage(IndexLetter::Kind::kOthers, kOthersShown, kOthersPageName));
}

LetterIndex::~LetterIndex() = default;

std::size_t LetterIndex::bucketOf(std::span<const std::uint8_t> line, int keyColumn) const {
  return bucketOf(visibleText(line, keyColumn));
}

std::size_t LetterIndex::bucketOf(const icu::UnicodeString& text) const {
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t bucket = buckets_->index->getBucketIndex(text, status);
  // A failed lookup falls back to bucket 0 instead of giving an index outside pageOfBucket_.
  return U_SUCCESS(status) && bucket >= 0 ? static_cast<std::size_t>(bucket) : 0;
}

std::string percentEncoded(std::string_view name) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    // Unsigned, because a negative char would give a negative index into kDigits. Byte C3 gives
    // digits 12 and 3, written "%C3".
    const auto byte = static_cast<std::uint8_t>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out.append({'%', kDigits[byte >> 4], kDigits[byte & 0xF]});
    }
  }
  return out;
}
