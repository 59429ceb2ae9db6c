// How a byte of the grid is drawn: 20h-7Eh as themselves, every other byte as
// its code page 437 glyph.
#pragma once

#include <cstdint>
#include <string_view>

// The glyph of a grid byte, encoded in UTF-8.
std::string_view glyphUtf8(std::uint8_t byte);
