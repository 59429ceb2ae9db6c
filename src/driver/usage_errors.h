// Usage errors in the program's own words: an unknown option answered with
// the nearest known one. The known ones are the long names of the option
// table (driver/option_table.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

// The known option nearest to an unknown one: the one it begins (a name cut
// short), or one within two typed changes (a letter added, dropped, changed,
// or two letters swapped); empty when none is near enough or two are equally
// near.
std::string nearestOption(std::string_view unknown, std::span<const std::string_view> known);

// "unknown option <typed>; did you mean <option>?", or without the question
// when no option is near.
std::string unknownOptionMessage(std::string_view unknown, std::span<const std::string_view> known);

// The same against every long name of the option table.
std::string unknownOptionMessage(std::string_view unknown);
