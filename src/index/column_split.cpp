/*
 * Writes the column break when pageEntryCount equals half the letter's tally, rounded down: 2 for
 * 5.
 */
#include "index/column_split.h"

#include "core/letters.h"
#include "markup/fragments.h"

void splitColumn(const RunState& state, std::uint8_t keyCharacter, ByteSink& out) {
  std::uint32_t half = state.letterTally[tallyLetter(keyCharacter)] / 2;
  if (state.pageEntryCount == half) out.write(fragments::kColumnBreak);
}
