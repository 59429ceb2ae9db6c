// The first step of the sort: the input read in blocks of whole lines, each
// block sorted into one or more runs, and the key values that cut every run
// into the ranges the final merge gives one thread each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sort/external_sort.h"
#include "sort/line_sort.h"
#include "sort/run_merge.h"
#include "sort/run_store.h"

// A sorted run in the store, and where its lines reach each cutting key: the
// lines below cut k end at bounds[k]. Runs of records also count the bytes of
// their heads in each of those parts, which the output leaves out. `longest`
// is its longest line with its LF, which a merge's read buffer must hold.
struct Run {
  Segment whole;
  std::vector<std::uint64_t> bounds;
  std::vector<std::uint64_t> heads;
  std::size_t longest = 0;
  std::uint64_t partBegin(std::size_t part) const {
    return part == 0 ? whole.begin : bounds[part - 1];
  }
  std::uint64_t partEnd(std::size_t part) const {
    return part == bounds.size() ? whole.end : bounds[part];
  }
};

// Keys that cut the input into `parts` ranges of about as many lines, read
// off lines at evenly spaced places: the lines' own keys, or with `keys` the
// escaped keys their records begin with. 0 or errno of a failed read.
int sampleCuts(int input, std::uint64_t size, std::size_t skip, LineKeys* keys, unsigned parts,
               std::vector<std::string>& cuts);

// A block of whole lines of the input, `offset` bytes into it.
struct Block {
  std::vector<std::uint8_t> bytes;
  std::size_t used = 0;
  std::uint64_t offset = 0;
};

// Reads the input from `at` on into the block after the unfinished line the
// block before left in `carry`: as much as the block holds, cut after its
// last LF, the rest carried to the next block; a line longer than the block
// makes it grow. 0 or errno (EIO when the input ends before `size`).
int readBlock(int input, std::uint64_t size, std::uint64_t& at, Block& block,
              std::vector<std::uint8_t>& carry);

// Fills `records` with the records of the block's lines from `from` on, in
// order, as many as `most` bytes hold (at least one line's, however long),
// and returns where the next line starts: keys far longer than their lines
// make several fills of a block, so that memory stays bounded.
std::size_t makeRecords(const Block& block, std::size_t from, std::size_t most, LineKeys& keys,
                        Block& records);

// Sorts blocks into runs, at most `maxLines` lines a run, written to the
// store at the block's own offset (a last line without LF gets one). A block
// of records is sorted from their first byte, their heads counted.
class RunFormer {
 public:
  RunFormer(std::size_t skip, bool records, std::size_t maxLines, std::size_t writeBuffer)
      : sorter_(skip), records_(records), maxLines_(maxLines), out_(writeBuffer) {}

  // 0 or errno of a failed write to the store.
  int form(const Block& block, std::span<const std::string> cuts, RunStore& store,
           std::vector<Run>& runs);

 private:
  LineSorter sorter_;
  bool records_;
  std::size_t maxLines_;
  std::vector<std::uint8_t> out_;
};
