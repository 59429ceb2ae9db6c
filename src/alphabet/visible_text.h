// The text an entry is ordered and filed by: its visible text from the key
// column on, as a reader sees it.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <span>

// The line's bytes from keyColumn to its line end, read as UTF-8 (as
// windows-1252 when they are not valid UTF-8), with the tags left out, the
// character references decoded and the blanks as a browser shows them. A line
// too short for the column gives "".
icu::UnicodeString visibleText(std::span<const std::uint8_t> line, int keyColumn);
