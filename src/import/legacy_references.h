// Named character references written without their ';', as browsers read
// them in text: the longest of the old HTML names that begins the name stands
// for its character, and the rest is text ("&copy 2024", "&notit;" as "¬it;").
#pragma once

#include <string>
#include <string_view>

// The text that "&" followed by name shows; "&" and name unchanged when no
// old name begins it.
std::string unterminatedReference(std::string_view name);
