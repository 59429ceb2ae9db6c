/*
 * Turns the input into sorted runs in a store, block by block. sampleCuts picks cutting keys from
 * lines spread over the input, readBlock fills a block with whole lines and hands the cut-off tail
 * on through `carry`, and makeRecords can rewrite a block's lines as records that begin with their
 * escaped keys. RunFormer::form then sorts the block, writes it and notes where the cuts fall in
 * each run. Those notes match the cuts by index, so runs to be merged part by part need the same
 * cuts.
 */
#include "sort/run_formation.h"

#include <algorithm>
#include <cstring>

#include "core/descriptor_io.h"
#include "sort/keyed_records.h"

namespace {
// Samples a part; each is a line read through a window of its own.
constexpr unsigned kSamplesPerPart = 64;
constexpr std::size_t kSampleWindow = 2048;
// A cut needs no more of a key than this to split lines evenly.
constexpr std::size_t kCutLength = 64;

const std::uint8_t* findLf(const std::uint8_t* from, const std::uint8_t* end) {
  return static_cast<const std::uint8_t*>(std::memchr(from, '\n', end - from));
}
}  // namespace

int sampleCuts(int input, std::uint64_t size, std::size_t skip, LineKeys* keys, unsigned parts,
               std::vector<std::string>& cuts) {
  cuts.clear();
  if (parts < 2 || size == 0) return 0;
  std::vector<std::string> samples;
  std::string key;
  std::vector<std::uint8_t> head;
  std::vector<std::uint8_t> window(kSampleWindow);
  const unsigned count = kSamplesPerPart * parts;
  for (unsigned i = 0; i < count; ++i) {
    // Stays below `size`, since i < count: with 2 parts count is 128, and 1000 bytes are sampled
    // at 0, 7, 15 and so on up to 992.
    std::uint64_t at = size * i / count;
    std::size_t n = std::min<std::uint64_t>(window.size(), size - at);
    if (int error = readAll(input, at, std::span(window).first(n))) return error;
    const std::uint8_t* begin = window.data();
    const std::uint8_t* end = begin + n;
    // A line that starts in the window: the first after an LF, or the
    // input's first line.
    if (at > 0) {
      const std::uint8_t* lf = findLf(begin, end);
      if (lf == nullptr) continue;
      begin = lf + 1;
    }
    const std::uint8_t* lf = findLf(begin, end);
    std::string_view line(reinterpret_cast<const char*>(begin),
                          static_cast<std::size_t>((lf ? lf : end) - begin));
    std::string_view sample = lineKey(line, skip);
    if (keys != nullptr) {
      key.clear();
      keys->append(std::span(begin, line.size()), key);
      head.clear();
      appendEscapedKey(key, head);
      sample = {reinterpret_cast<const char*>(head.data()), head.size()};
    }
    samples.emplace_back(sample.substr(0, std::min(sample.size(), kCutLength)));
  }
  std::sort(samples.begin(), samples.end(),
            [](const std::string& a, const std::string& b) { return compareKeys(a, b) < 0; });
  if (samples.empty()) return 0;
  for (unsigned part = 1; part < parts; ++part) {
    // With 4 parts and 256 samples the cuts are samples 64, 128 and 192. Repeated keys can make
    // equal cuts, which leave an empty part between them.
    cuts.push_back(samples[samples.size() * part / parts]);
  }
  return 0;
}

int readBlock(int input, std::uint64_t size, std::uint64_t& at, Block& block,
              std::vector<std::uint8_t>& carry) {
  // `at` is already past the carried bytes: at 1000 with 10 carried, the block starts at 990.
  block.offset = at - carry.size();
  if (block.bytes.size() < carry.size() * 2) block.bytes.resize(carry.size() * 2);
  std::copy(carry.begin(), carry.end(), block.bytes.begin());
  std::size_t fill = carry.size();
  carry.clear();
  for (;;) {
    std::size_t want = std::min<std::uint64_t>(block.bytes.size() - fill, size - at);
    if (int error = readAll(input, at, std::span(block.bytes).subspan(fill, want))) return error;
    at += want;
    fill += want;
    if (at == size) {
      block.used = fill;
      return 0;
    }
    const std::uint8_t* begin = block.bytes.data();
    const std::uint8_t* last = begin + fill;
    while (last > begin && last[-1] != '\n') --last;
    if (last > begin) {
      block.used = static_cast<std::size_t>(last - begin);
      carry.assign(last, begin + fill);
      return 0;
    }
    // No LF yet, so the line needs more room. Doubling only helps a buffer that has a size, so the
    // caller must size the block before its first read.
    block.bytes.resize(block.bytes.size() * 2);
  }
}

std::size_t makeRecords(const Block& block, std::size_t from, std::size_t most, LineKeys& keys,
                        Block& records) {
  records.bytes.clear();
  records.bytes.reserve(most);
  std::string key;
  const std::uint8_t* base = block.bytes.data();
  std::size_t at = from;
  while (at < block.used) {
    const std::uint8_t* lf = findLf(base + at, base + block.used);
    const std::size_t end = lf ? static_cast<std::size_t>(lf - base) : block.used;
    const std::span<const std::uint8_t> line(base + at, end - at);
    key.clear();
    keys.append(line, key);
    const std::size_t filled = records.bytes.size();
    appendRecord(key, block.offset + at, line, records.bytes);
    // The first record stays whatever its size, so each fill moves on. With `most` 100 and records
    // of 60 and 50 bytes, the second is taken back and its line is returned as the next start.
    if (filled > 0 && records.bytes.size() > most) {
      records.bytes.resize(filled);  // this one begins the next fill
      break;
    }
    at = std::min(end + 1, block.used);
  }
  records.used = records.bytes.size();
  return at;
}

int RunFormer::form(const Block& block, std::span<const std::string> cuts, RunStore& store,
                    std::vector<Run>& runs) {
  std::span<const std::uint8_t> bytes = std::span(block.bytes).first(block.used);
  std::vector<std::size_t> below(cuts.size());
  for (std::size_t from = 0; from < bytes.size();) {
    std::size_t next = sorter_.takeLines(bytes, from, maxLines_);
    sorter_.sort();
    for (std::size_t k = 0; k < cuts.size(); ++k) below[k] = sorter_.linesBelow(cuts[k]);
    Run run{{block.offset + from, 0},
            std::vector<std::uint64_t>(cuts.size()),
            std::vector<std::uint64_t>(cuts.size() + 1)};
    std::size_t part = 0;
    std::uint64_t to = run.whole.begin;
    std::size_t fill = 0;
    std::size_t index = 0;
    // Called before each line, and once after the last for cuts above every line. `to + fill` is
    // where the next line begins in the store, and a flush leaves that sum unchanged. After lines
    // of 3 and 4 bytes, a cut with 2 lines below it lies 9 bytes into the run.
    auto placeCuts = [&] {
      for (std::size_t k = 0; k < cuts.size(); ++k) {
        if (below[k] == index) run.bounds[k] = to + fill;
      }
    };
    for (const SortLine& line : sorter_.lines()) {
      placeCuts();
      if (records_) {
        while (part < cuts.size() && below[part] <= index) ++part;
        run.heads[part] += recordHeadLength(sorter_.line(line));
      }
      run.longest = std::max<std::size_t>(run.longest, line.length + 1);
      if (fill + line.length + 1 > out_.size()) {
        if (int error = store.writeAt(to, std::span(out_).first(fill))) return error;
        to += fill;
        fill = 0;
        if (line.length + 1 > out_.size()) out_.resize(line.length + 1);
      }
      std::memcpy(out_.data() + fill, bytes.data() + line.start, line.length);
      // An LF added to the last line makes the run one byte longer than its input, so a store in
      // memory needs room for it.
      out_[fill + line.length] = '\n';
      fill += line.length + 1;
      ++index;
    }
    placeCuts();
    if (int error = store.writeAt(to, std::span(out_).first(fill))) return error;
    run.whole.end = to + fill;
    runs.push_back(std::move(run));
    from = next;
  }
  return 0;
}
