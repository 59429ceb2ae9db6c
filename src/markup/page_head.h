// The lines every page and the large file begin with when the command line
// asks for them: a declared charset and a viewport for phones.
#pragma once

#include <string>
#include <string_view>

#include "core/settings.h"

// A charset name as the command line takes it: letters, digits and . _ : + -
// (the characters of registered charset names), at most 40 of them.
bool isCharsetName(std::string_view name);

// <meta charset="NAME">, the viewport line, the style sheet and the title,
// each ended by CR LF, as asked; empty when none is. The title of a letter
// page names its letter ("TEXT: A"); the large file's (letter empty) is TEXT.
std::string pageHead(const PageHead& head, std::string_view letter = {});
