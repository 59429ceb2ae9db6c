// The data file's longest line: the scan stops on a longer one, and no import makes one.
#pragma once

#include <cstddef>

// A data-file line holds at most this many bytes, its LF included ...
inline constexpr std::size_t kLongestDataLine = 950;
// ... that is, at most this many before its LF.
inline constexpr std::size_t kLongestLineBeforeLf = kLongestDataLine - 1;
