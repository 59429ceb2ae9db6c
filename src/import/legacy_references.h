// Named character references written without their ';', as browsers read
// them in text: the longest legacy name of the HTML standard's list that
// begins the name stands for its character, and the rest is text ("&copyb"
// as "©b", "&notit;" as "¬it;").
#pragma once

#include <string>
#include <string_view>

// The text that "&" followed by name shows; "&" and name unchanged when no
// legacy name begins it.
std::string unterminatedReference(std::string_view name);
