// Folder names compared whatever their case: upper case made lower in ASCII
// and in the Latin, Greek and Cyrillic letters of two UTF-8 bytes, each
// letter kept at its length. Other bytes are left as they are.
#pragma once

#include <string>
#include <string_view>

std::string foldCase(std::string_view text);
