// Where a letter page's first table cell ends: at half of the entry's own
// letter's count.
#pragma once

#include <cstdint>

#include "core/run_state.h"
#include "markup/byte_sink.h"

// Writes the column break in front of the entry whose key character is given
// when the page's entry count has reached half of that letter's count.
void splitColumn(const RunState& state, std::uint8_t keyCharacter, ByteSink& out);
