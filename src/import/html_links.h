// The links of an HTML document, read as a stream by libxml2's HTML parser
// through a handler of its parse events (no tree is built, so memory stays flat
// and time linear whatever the input's size or depth): every <a> with an href,
// in document order, with its address and its text as the parser decoded them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Fills buffer with the next bytes of the document, in UTF-8 without NUL
// bytes; returns how many, 0 at its end, -1 on a read error.
using HtmlSource = std::function<int(char* buffer, int size)>;

// Takes one link: its href as written (entities decoded) and its text with
// whitespace collapsed, at most kLongestTitleKept bytes of it. Returns false
// to stop the parse.
using LinkTaker = std::function<bool(std::string_view href, std::string_view text)>;

// What findLinks ended on.
enum class ParseEnd {
  kDocumentEnd,
  kStopped,    // the taker returned false
  kReadError,  // the source returned -1
  // The parser read kLongestToken bytes without a parse event, or holds
  // kLongestHeldInput bytes of input: it is inside one comment, tag, attribute
  // value or script, which it would hold whole in memory.
  kTokenTooLong,
  // More than kDeepestNesting elements open at once: the parser keeps each.
  kTooDeep,
};

inline constexpr std::size_t kLongestToken = std::size_t{2} * 1024 * 1024;
inline constexpr std::size_t kLongestHeldInput = std::size_t{8} * 1024 * 1024;
// Far past any real page (a browser nests no deeper than 512), and about
// 10 MiB of the parser's memory.
inline constexpr int kDeepestNesting = 1'000'000;

// The outline of a bookmark export, reported among the links in document
// order: the text of each <h3> heading at its end, and where each <dl> list
// starts and ends. A link still open when a list starts or ends is taken first.
struct OutlineTaker {
  std::function<void(std::string_view heading)> heading;
  std::function<void()> listStart;
  std::function<void()> listEnd;
};

ParseEnd findLinks(const HtmlSource& source, const LinkTaker& take,
                   const OutlineTaker* outline = nullptr);

struct HtmlLink {
  std::string href;
  std::string text;
};

// The links of a whole UTF-8 document in memory.
std::vector<HtmlLink> findLinks(std::string_view html);
