/*
 * Turns a link's href and text into one escaped HTML line, or into the reason for leaving the link
 * out. linkLine cleans the address first, because the tests for an empty address and for schemes
 * read the cleaned form; it then collapses the title, escapes both and checks the length before it
 * builds the line. TitleText keeps its blank state between calls, so a title gathered in pieces
 * collapses just as one given whole.
 */
#include "import/link_line.h"

#include <algorithm>
#include <array>

#include "core/letters.h"

namespace {
constexpr std::string_view kLineOpen = "<a href=\"";
constexpr std::string_view kTagClose = "\">";
// The line break keeps each entry on a line of its own on the published page.
constexpr std::string_view kLineClose = "</a><br>";

constexpr std::array<std::string_view, 3> kScriptSchemes = {"javascript:", "vbscript:", "data:"};
constexpr std::string_view kPlaceScheme = "place:";

// C0 controls and the space, as the URL standard trims them.
bool isControlOrSpace(unsigned char c) {
  return c <= 0x20;
}
bool isTabOrLineBreak(char c) {
  return c == '\t' || c == '\n' || c == '\r';
}
// What a title shows as blank: whitespace, and control bytes that show nothing.
bool isBlank(unsigned char c) {
  return c <= 0x20 || c == 0x7F;
}

bool hasScheme(std::string_view address, std::string_view scheme) {
  // The size test keeps std::equal inside address. Only the address is lowered, so a scheme passed
  // in must be lower case already.
  return address.size() >= scheme.size() &&
         std::equal(scheme.begin(), scheme.end(), address.begin(),
                    [](char want, char have) { return want == lowerAscii(have); });
}
}  // namespace

std::string cleanAddress(std::string_view href) {
  auto first = std::find_if_not(href.begin(), href.end(), [](char c) {
    return isControlOrSpace(static_cast<unsigned char>(c));
  });
  // The backward search stops at first, so an address of blanks alone gives last == first and an
  // empty result.
  auto last = std::find_if_not(href.rbegin(), std::make_reverse_iterator(first), [](char c) {
                return isControlOrSpace(static_cast<unsigned char>(c));
              }).base();
  std::string address;
  // This must come before any scheme test: "java", a line break and "script:" join to
  // "javascript:", as they do in a browser.
  std::copy_if(first, last, std::back_inserter(address),
               [](char c) { return !isTabOrLineBreak(c); });
  return address;
}

void TitleText::append(std::string_view piece) {
  for (char c : piece) {
    // Checked before each byte, while one step may add a space and a byte, so text_ can end one
    // byte above the limit.
    if (text_.size() >= kLongestTitleKept) return;
    if (isBlank(static_cast<unsigned char>(c))) {
      // A blank is only remembered here and written when a visible byte follows. Blanks at the
      // start are forgotten because text_ is still empty, and those at the end are never written.
      blankPending_ = !text_.empty();
      continue;
    }
    if (blankPending_) text_ += ' ';
    blankPending_ = false;
    text_ += c;
  }
}

std::string collapseWhitespace(std::string_view text) {
  TitleText title;
  title.append(text);
  return title.text();
}

std::string escapeMarkup(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Each input byte is looked at once, so the & of an added entity is not escaped again; an
  // "&amp;" already in the text becomes "&amp;amp;".
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

bool runsScript(std::string_view address) {
  return std::any_of(kScriptSchemes.begin(), kScriptSchemes.end(),
                     [&](std::string_view scheme) { return hasScheme(address, scheme); });
}

bool isPlaceQuery(std::string_view address) {
  return hasScheme(address, kPlaceScheme);
}

std::variant<std::string, SkipReason> linkLine(std::string_view href, std::string_view text,
                                               const LinkLineOptions& options) {
  const std::string address = cleanAddress(href);
  if (address.empty()) return SkipReason::kNoAddress;
  if (isPlaceQuery(address)) return SkipReason::kPlaceQuery;
  if (!options.keepScriptLinks && runsScript(address)) return SkipReason::kScript;
  std::string title = collapseWhitespace(text);
  if (title.empty()) title = address;
  const std::string escapedAddress = escapeMarkup(address);
  const std::string escapedTitle = escapeMarkup(title);
  const std::size_t length = kLineOpen.size() + escapedAddress.size() + kTagClose.size() +
                             escapedTitle.size() + kLineClose.size();
  // The length counts escaped bytes, five for each &, and a line of exactly kLongestLinkLine bytes
  // still passes.
  if (length > kLongestLinkLine) return SkipReason::kTooLong;
  std::string line;
  line.reserve(length);
  line.append(kLineOpen)
      .append(escapedAddress)
      .append(kTagClose)
      .append(escapedTitle)
      .append(kLineClose);
  return line;
}
