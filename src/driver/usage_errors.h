// Usage errors in the program's own words: an unknown option answered with
// the nearest known one, a value out of its range with the range it takes.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The known option nearest to an unknown one: the one it begins (--letter for
// --letter-pages), or one within two typed changes (a letter added, dropped,
// changed, or two letters swapped); empty when none is near enough or two are
// equally near.
std::string nearestOption(std::string_view unknown, std::span<const std::string_view> known);

// "unknown option --bacth; did you mean --batch?", or without the question
// when no option is near.
std::string unknownOptionMessage(std::string_view unknown, std::span<const std::string_view> known);
