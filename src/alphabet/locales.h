// The locales an index in a language's alphabet is asked for: the list as the
// command line gives it ("de", "en,ru") and whether ICU knows each one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names of a comma-separated list, in order; an empty name stays empty.
std::vector<std::string> localeNames(std::string_view list);

// The first name of the list that ICU has no collation data for (its
// collator would fall back to the root locale), or an empty name; nullopt
// when every one is known.
std::optional<std::string> unknownLocale(std::string_view list);
