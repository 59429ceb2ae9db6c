// The letter bar and heading of a page of an index in a language's alphabet:
// the A-Z bar's entries and the page header, each letter any UTF-8 text and
// each link a file name of its own.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/letters.h"
#include "core/settings.h"
#include "markup/byte_sink.h"

struct BarLetter {
  std::string shown;  // the letter as the bar and the heading show it: "Å", "#"
  std::string link;   // its page's name without ".htm", as a link writes it
  bool listed = false;
};

// Writes an entry for every listed letter in order: the page's own letter
// (letters[current]) shown unlinked, every other one a link to its page.
// For the letters A to Z the bytes are those of the A-Z bar.
void AlphabetBar(const Settings& settings, std::span<const BarLetter> letters, std::size_t current,
                 ByteSink& out);

// A page's bar: the A-Z bar (LetterBar) when there is no alphabet's, else
// AlphabetBar with letters[current] the page's own.
void writeBar(const Settings& settings, const LetterTally& tally,
              std::span<const BarLetter> letters, char pageLetter, std::size_t current,
              ByteSink& out);

// The page header with its heading showing the letter; without its final
// line end when the settings leave line ends off.
std::string pageHeaderFor(const Settings& settings, std::string_view shown);
