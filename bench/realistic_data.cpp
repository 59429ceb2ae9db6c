/*
 * Builds a synthetic link-export file in one pass from a seeded generator. writeRealisticData runs
 * the loop: it copies the current line into a block of about a megabyte, counts it, flushes the
 * block when full, then has makeLine build the next line. The random choices all come from one
 * shared Random, so adding, removing or moving a draw changes the data that follows for a given
 * seed. The requested size only decides where the loop stops, so a smaller file is a prefix of a
 * larger one with the same seed.
 */
#include "realistic_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string_view>
#include <vector>

namespace {
// A small fast generator: the data must be the same on every machine.
class Random {
 public:
  // The + 1 gives seed 0 the state 1; a state of zero would stay zero through the shifts and xors,
  // and every draw would be 0.
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1DULL;
  }
  // n must not be zero. The remainder is taken in 64 bits before the cast, so the result is 0 to n
  // - 1 whatever the width of size_t.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // True for p of the 100 possible draws: percent(0) never holds and percent(100) always does.
  bool percent(std::size_t p) { return below(100) < p; }

 private:
  std::uint64_t state_;
};

// Title words, their first letters spread roughly as in English titles.
constexpr std::array<std::string_view, 64> kWords = {"the",
                                                     "of",
                                                     "and",
                                                     "a",
                                                     "to",
                                                     "in",
                                                     "for",
                                                     "new",
                                                     "how",
                                                     "guide",
                                                     "home",
                                                     "recipe",
                                                     "review",
                                                     "music",
                                                     "news",
                                                     "best",
                                                     "city",
                                                     "travel",
                                                     "garden",
                                                     "python",
                                                     "linux",
                                                     "kernel",
                                                     "sport",
                                                     "weather",
                                                     "art",
                                                     "bank",
                                                     "china",
                                                     "data",
                                                     "energy",
                                                     "film",
                                                     "games",
                                                     "health",
                                                     "island",
                                                     "jazz",
                                                     "kitchen",
                                                     "library",
                                                     "market",
                                                     "network",
                                                     "office",
                                                     "photo",
                                                     "quantum",
                                                     "radio",
                                                     "science",
                                                     "theatre",
                                                     "union",
                                                     "video",
                                                     "water",
                                                     "xylem",
                                                     "yoga",
                                                     "zoo",
                                                     "Berlin",
                                                     "Paris",
                                                     "London",
                                                     "Tokyo",
                                                     "2024",
                                                     "[draft]",
                                                     "\"quote",
                                                     "caf\xc3\xa9",
                                                     "\xc3\xa9t\xc3\xa9",
                                                     "open",
                                                     "source",
                                                     "manual",
                                                     "forum",
                                                     "blog"};
constexpr std::array<std::string_view, 12> kHosts = {
    "example.com",  "www.news.org",   "blog.example.net", "docs.site.io",
    "shop.example", "www.museum.int", "wiki.example.org", "music.fm",
    "a.b",          "www.city.gov",   "forum.games.net",  "photos.example.com"};
// Tags that may follow the link's opening tag, and their closing tags.
constexpr std::array<std::string_view, 6> kTagsAfterLink = {
    "<b>", "<i>", "<b><i>", "<font size=\"2\">", "<em>", "<span>"};
// Paired by index with kTagsAfterLink: entry 2 closes "<b><i>" in reverse order as "</i></b>".
// Both arrays must keep the same length and order, since one drawn index serves both.
constexpr std::array<std::string_view, 6> kTagsClosed = {"</b>",    "</i>",  "</i></b>",
                                                         "</font>", "</em>", "</span>"};
constexpr std::array<std::string_view, 4> kOtherLines = {"<DL><p>", "</DL><p>", "<hr>", ""};

// The words up to here are plain lower-case ASCII, fit for a path.
constexpr std::size_t kPathWords = 50;

void appendWord(std::string& line, Random& random) {
  line += kWords[random.below(kWords.size())];
}

// Puts a space between words but none at either end, so the title starts right after the link's
// tags. Zero words would append nothing.
void appendTitle(std::string& line, Random& random, std::size_t words) {
  for (std::size_t w = 0; w < words; ++w) {
    if (w > 0) line += ' ';
    appendWord(line, random);
  }
}

// One line with its line end: mostly links, now and then a folder line.
void makeLine(std::string& line, Random& random, bool& entry) {
  line.clear();
  // About 2 lines in 100 are not entries; the caller uses this flag to leave them out of its entry
  // count.
  entry = !random.percent(2);
  if (!entry) {
    line += kOtherLines[random.below(kOtherLines.size())];
  } else {
    line += random.percent(50) ? "<a href=\"http://" : "<a href=\"https://";
    line += kHosts[random.below(kHosts.size())];
    // Usually 0 to 2 path segments; in about 3 percent of links 6 is added, giving 6 to 8.
    std::size_t segments = random.below(3) + (random.percent(3) ? 6 : 0);
    for (std::size_t s = 0; s < segments; ++s) {
      line += '/';
      line += kWords[random.below(kPathWords)];
    }
    if (random.percent(30)) line += ".htm";
    line += "\">";
    bool tagged = random.percent(25);
    // Drawn even when the link is untagged, so whether a link has a tag does not shift the draws
    // after it.
    std::size_t tag = random.below(kTagsAfterLink.size());
    if (tagged) line += kTagsAfterLink[tag];
    // Most titles are a few words; about one in a hundred runs to hundreds of bytes.
    std::size_t words = random.percent(1) ? 40 + random.below(80) : 1 + random.below(4);
    // Cannot wrap below zero: the longest opening is 17 bytes of tag and scheme, 18 of host, 64 of
    // path, 4 of ".htm", 2 of quote and bracket and 15 of font tag, 120 in all, leaving at least
    // 780 for the title.
    std::size_t room = 900 - line.size();
    std::string title;
    appendTitle(title, random, words);
    // Only the title is cut, so the closing tags and line end stay intact. The longest line is
    // then 900 + 8 + 8 + 2 = 918 bytes.
    if (title.size() > room) title.resize(room);
    line += title;
    if (tagged) line += kTagsClosed[tag];
    line += random.percent(80) ? "</a><br>" : "</a>";
  }
  line += random.percent(90) ? "\r\n" : "\n";
}
}  // namespace

GeneratedData writeRealisticData(const std::string& path, std::uint64_t bytes, std::uint64_t seed) {
  GeneratedData made;
  // O_TRUNC discards an earlier file of this name at once, even if a later write fails.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return made;
  Random random(seed);
  std::vector<char> block;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  // A block is flushed once it reaches kBlock, so it holds less than that before an insert, and
  // the extra 1024 bytes take the longest line without a reallocation.
  block.reserve(kBlock + 1024);
  std::string line = "<!DOCTYPE html>\r\n";
  bool ok = true;
  // write may accept only part of the block, so the loop goes on from the bytes already taken. A
  // result of zero or less ends it and clears ok, which also stops the main loop.
  auto flush = [&] {
    std::size_t done = 0;
    while (ok && done < block.size()) {
      ssize_t n = ::write(fd, block.data() + done, block.size() - done);
      if (n <= 0) ok = false;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    block.clear();
  };
  // Describes the line now waiting in `line`; the first is the doctype, which is not an entry.
  bool entry = false;
  while (ok) {
    // Stops before the line that would pass the limit, so the file ends on a whole line. The first
    // line is exempt: a limit of 10 still yields the 17-byte doctype line.
    if (made.bytes + line.size() > bytes && made.lines > 0) break;
    block.insert(block.end(), line.begin(), line.end());
    made.bytes += line.size();
    ++made.lines;
    if (entry) ++made.entries;
    if (block.size() >= kBlock) flush();
    makeLine(line, random, entry);
  }
  // Writes the last, partly filled block; after a failure it writes nothing.
  flush();
  // close can report a write error that was held back until now, so its result counts too.
  if (::close(fd) != 0) ok = false;
  // The counts ran ahead of the actual writes, so they are cleared on failure. The partial file
  // stays on disk.
  if (!ok) made = GeneratedData{};
  return made;
}
