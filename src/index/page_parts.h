// The parts of a letter page that every way of writing pages shares: its
// opening, one entry, its closing, all through one output block.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/letters.h"
#include "core/output_block.h"
#include "core/run_state.h"
#include "core/settings.h"
#include "index/sorted_lines.h"
#include "markup/byte_sink.h"

// The fragments and letter bars go through the same block as the entries.
class BlockSink final : public ByteSink {
 public:
  explicit BlockSink(OutputBlock& out) : out_(out) {}
  void write(std::string_view bytes) override { out_.append(bytes); }

 private:
  OutputBlock& out_;
};

// The page header with its letter, the top bar and the start of the table.
void writePageOpening(const Settings& settings, const LetterTally& tally, char pageLetter,
                      ByteSink& out);

// The end of the table, the bottom bar when half the page's entry count
// (as the page writer keeps it) passes the bottom-bar setting, the footer.
void writePageClosing(const Settings& settings, const LetterTally& tally, char pageLetter,
                      std::uint32_t pageEntryCount, ByteSink& out);

// The current line of the sorted file as an entry: a whole line straight
// into the block, a long line piece by piece.
void writePageEntry(const RunState& state, const Settings& settings, SortedLines& lines,
                    OutputBlock& out, ByteSink& sink);
