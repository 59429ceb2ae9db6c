#include "alphabet/locales.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

std::vector<std::string> localeNames(std::string_view list) {
  std::vector<std::string> names;
  for (std::size_t from = 0;;) {
    const std::size_t comma = list.find(',', from);
    names.emplace_back(list.substr(from, comma - from));
    if (comma == std::string_view::npos) return names;
    from = comma + 1;
  }
}

namespace {
// ICU answers an unknown name with the root collator and only a warning: a
// name is known when the collator it gets is valid for a locale of its own.
bool isKnownLocale(const std::string& name) {
  if (name.empty()) return false;
  const icu::Locale locale = icu::Locale::createCanonical(name.c_str());
  if (locale.isBogus()) return false;
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || collator == nullptr) return false;
  const icu::Locale valid = collator->getLocale(ULOC_VALID_LOCALE, status);
  return U_SUCCESS(status) && std::string_view(valid.getLanguage()) == locale.getLanguage() &&
         *valid.getLanguage() != '\0';
}
}  // namespace

std::optional<std::string> unknownLocale(std::string_view list) {
  const std::vector<std::string> names = localeNames(list);
  const auto unknown = std::find_if_not(names.begin(), names.end(), isKnownLocale);
  return unknown == names.end() ? std::nullopt : std::optional<std::string>(*unknown);
}
