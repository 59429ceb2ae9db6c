/*
 * Makes benchmark input as strings in memory from generators with fixed seeds, so equal arguments
 * give equal bytes on each run, whether the lines stay in page order or are sorted by title.
 */
#include "bench_data.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {
std::string title(std::mt19937& random) {
  static const char* const words[] = {
      "apple",   "banana", "cherry", "date",  "elder",  "fig",   "grape", "hazel",  "iris",
      "juniper", "kiwi",   "lemon",  "mango", "nut",    "olive", "pear",  "quince", "rose",
      "sage",    "thyme",  "umbel",  "vine",  "walnut", "yam",   "zest"};
  std::string text;
  for (int w = 0; w < 3; ++w) {
    if (w) text += ' ';
    text += words[random() % std::size(words)];
  }
  return text;
}
}  // namespace

std::string makeDataFile(long entries) {
  std::mt19937 random(42);
  std::string data = "<html><body>\r\n";
  for (long i = 0; i < entries; ++i) {
    data += "<a href=\"page" + std::to_string(i) + ".htm\">";
    if (i % 3 == 0) data += "<b>";
    data += title(random) + (i % 3 == 0 ? "</b>" : "") + "</a><br>\r\n";
  }
  return data + "</body></html>\r\n";
}

std::string makeSortedFile(long entries, int keyColumn) {
  std::mt19937 random(7);
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(entries));
  for (long i = 0; i < entries; ++i) {
    std::string prefix = "<a href=\"page" + std::to_string(i) + ".htm\">";
    std::string text = title(random);
    // Each word starts with a lowercase ASCII letter, so taking away 0x20 gives its capital: 0x61
    // becomes 0x41.
    text[0] = static_cast<char>(text[0] - 0x20);
    // Padding or cutting the tag to keyColumn bytes starts each title at the same offset: with 30,
    // the 20 bytes for page0 gain 10 blanks.
    prefix.resize(static_cast<std::size_t>(keyColumn), ' ');
    lines.push_back(prefix + text + "</a><br>\r\n");
  }
  // The comparison skips the page number, so equal titles keep their page order.
  std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
    return a.compare(keyColumn, std::string::npos, b, keyColumn, std::string::npos) < 0;
  });
  std::string out;
  for (const std::string& line : lines) out += line;
  return out;
}
