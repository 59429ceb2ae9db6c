#include "import/reference_rewriter.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "import/named_references.h"

namespace {
bool isAsciiAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether a browser reads the reference in text and in attribute values
// alike. One with its ';' it always reads; a legacy name without one it reads
// in text, but not in an attribute value when '=' or a letter or digit
// follows ("?a=1&copy=2"). Such a one is left as written: the parser keeps it
// as a browser keeps it in an attribute value, and the link reader reads it in
// text (unterminatedReference).
bool readAlike(const NamedReference& reference, std::string_view after) {
  if (reference.withSemicolon || reference.length == after.size()) return true;
  char next = after[reference.length];
  return next != '=' && !isAsciiAlphanumeric(next);
}

void appendNumeric(std::string& out, const NamedReference& reference) {
  for (char32_t codePoint : reference.codePoints) {
    if (codePoint == 0) break;
    out.append("&#").append(std::to_string(codePoint)).append(";");
  }
}
}  // namespace

void rewriteReferences(std::string& held, std::string_view text, bool last, std::string& out) {
  held.append(text);
  const std::string_view all = held;
  std::size_t from = 0;
  for (std::size_t at = all.find('&'); at != std::string_view::npos; at = all.find('&', at + 1)) {
    std::string_view after = all.substr(at + 1);
    if (!last && referenceNameRun(after) == after.size()) {
      // The name, or what follows it, is still to come.
      out.append(all.substr(from, at - from));
      held.erase(0, at);
      return;
    }
    std::optional<NamedReference> reference = matchNamedReference(after);
    if (!reference || !readAlike(*reference, after)) continue;
    out.append(all.substr(from, at - from));
    appendNumeric(out, *reference);
    from = at + 1 + reference->length;
    at = from - 1;
  }
  out.append(all.substr(from));
  held.clear();
}

int ReferenceRewriter::read(char* buffer, int size) {
  while (readyAt_ == ready_.size() && !ended_) {
    ready_.clear();
    readyAt_ = 0;
    read_.resize(static_cast<std::size_t>(std::max(size, 1)));
    int n = source_(read_.data(), static_cast<int>(read_.size()));
    if (n < 0) return -1;
    ended_ = n == 0;
    rewriteReferences(held_, std::string_view(read_).substr(0, static_cast<std::size_t>(n)), ended_,
                      ready_);
  }
  std::size_t n = std::min(ready_.size() - readyAt_, static_cast<std::size_t>(std::max(size, 0)));
  std::memcpy(buffer, ready_.data() + readyAt_, n);
  readyAt_ += n;
  return static_cast<int>(n);
}
