/*
 * Finds a named reference at the start of a text by searching two sorted tables held as plain
 * strings, their entries parted by spaces. The tables are measured and their order checked while
 * compiling, because the search relies on that order at run time. A match first tries the whole
 * run of letters and digits with its ';', then ever shorter beginnings of it as legacy names. Only
 * the entry that matches has its hexadecimal code points decoded, and nothing is kept between
 * calls.
 */
#include "import/named_references.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "import/reference_table_lower.h"
#include "import/reference_table_upper.h"

namespace {
// The table's marks after a name: also read without its ';', or only with it.
constexpr char kLegacyMark = '=';
constexpr char kSemicolonMark = ';';
constexpr std::string_view kMarks = "=;";
static_assert(kMarks[0] == kLegacyMark && kMarks[1] == kSemicolonMark);
constexpr char kSecondCodePoint = '+';

constexpr bool isAsciiAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// What the tables hold, counted when they are compiled: a cut or a misplaced
// entry fails the build.
struct TableFacts {
  std::size_t entries = 0;
  std::size_t legacy = 0;
  std::size_t longestName = 0;
  std::size_t longestLegacyName = 0;
  bool sorted = true;
};

constexpr TableFacts factsOf(std::string_view table) {
  TableFacts facts;
  std::string_view previous;
  for (std::size_t start = 0; start < table.size();) {
    std::size_t end = std::min(table.find(' ', start), table.size());
    std::string_view entry = table.substr(start, end - start);
    std::size_t mark = std::min(entry.find_first_of(kMarks), entry.size());
    std::string_view name = entry.substr(0, mark);
    ++facts.entries;
    facts.longestName = std::max(facts.longestName, name.size());
    if (mark < entry.size() && entry[mark] == kLegacyMark) {
      ++facts.legacy;
      facts.longestLegacyName = std::max(facts.longestLegacyName, name.size());
    }
    // Strictly ascending, so a repeated name clears sorted too, as does an entry without a mark.
    // findEntry needs both: it halves by order and cuts the entry at its mark.
    facts.sorted = facts.sorted && mark < entry.size() && previous < name;
    previous = name;
    start = end + 1;
  }
  return facts;
}

constexpr TableFacts kUpperFacts = factsOf(kUpperCaseReferenceTable);
constexpr TableFacts kLowerFacts = factsOf(kLowerCaseReferenceTable);
static_assert(kUpperFacts.entries == kUpperCaseReferences && kUpperFacts.sorted);
static_assert(kLowerFacts.entries == kLowerCaseReferences && kLowerFacts.sorted);
static_assert(kUpperCaseReferences + kLowerCaseReferences == 2125);
static_assert(kUpperFacts.legacy + kLowerFacts.legacy == 106);
static_assert(std::max(kUpperFacts.longestName, kLowerFacts.longestName) == kLongestReferenceName);
constexpr std::size_t kLongestLegacyName =
    std::max(kUpperFacts.longestLegacyName, kLowerFacts.longestLegacyName);

// What the entry of name holds after the name (its mark, then its code
// points) in a table sorted by name, found by halving the table's bytes: the
// entry around the middle byte is compared, and the half that can hold name
// kept.
std::optional<std::string_view> findEntry(std::string_view table, std::string_view name) {
  std::size_t low = 0;  // always the start of an entry
  std::size_t high = table.size();
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    // Searching back from middle - 1 keeps a middle that falls on a space with the entry before
    // it: in "ab;1 cd;2" middle 4 gives start 0 and middle 5 gives start 5. In the first entry
    // rfind finds nothing, and npos + 1 wraps to 0.
    std::size_t start = middle == 0 ? 0 : table.rfind(' ', middle - 1) + 1;
    start = std::max(start, low);
    std::size_t end = std::min(table.find(' ', start), table.size());
    std::string_view entry = table.substr(start, end - start);
    std::size_t mark = entry.find_first_of(kMarks);
    std::string_view entryName = entry.substr(0, mark);
    if (entryName == name) return entry.substr(mark);
    if (entryName < name) {
      low = end + 1;
    } else {
      high = start;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> findName(std::string_view name) {
  // The name is empty for "&;", and name[0] below needs a character.
  if (name.empty()) return std::nullopt;
  return findEntry(
      name[0] >= 'a' && name[0] <= 'z' ? kLowerCaseReferenceTable : kUpperCaseReferenceTable, name);
}

// from_chars stops at the first byte that is no hex digit: "3C+20D2" gives 3Ch, steps over the '+'
// and gives 20D2h, while "A9" breaks at its end and leaves the second 0.
std::array<char32_t, 2> codePointsOf(std::string_view hex) {
  std::array<char32_t, 2> codePoints{};
  const char* at = hex.data();
  const char* end = hex.data() + hex.size();
  for (char32_t& codePoint : codePoints) {
    std::uint32_t value = 0;
    auto parsed = std::from_chars(at, end, value, 16);
    codePoint = value;
    if (parsed.ptr == end || *parsed.ptr != kSecondCodePoint) break;
    at = parsed.ptr + 1;
  }
  return codePoints;
}
}  // namespace

// A count of 32 is enough to tell a run longer than the longest name, and it bounds what
// rewriteReferences holds back while a name may still go on.
std::size_t referenceNameRun(std::string_view text) {
  std::size_t run = 0;
  while (run < text.size() && run <= kLongestReferenceName && isAsciiAlphanumeric(text[run])) {
    ++run;
  }
  return run;
}

std::optional<NamedReference> matchNamedReference(std::string_view text) {
  const std::size_t run = referenceNameRun(text);
  if (run < text.size() && text[run] == ';') {
    if (auto entry = findName(text.substr(0, run))) {
      return NamedReference{run + 1, true, codePointsOf(entry->substr(1))};
    }
  }
  // A name listed only with its ';' does not count here: "notin " tries notin, then noti, and ends
  // at the legacy not with length 3.
  for (std::size_t length = std::min(run, kLongestLegacyName); length > 0; --length) {
    auto entry = findName(text.substr(0, length));
    if (entry && entry->front() == kLegacyMark) {
      return NamedReference{length, false, codePointsOf(entry->substr(1))};
    }
  }
  return std::nullopt;
}
