#include "stores/store_text.h"

#include <algorithm>

StoreText::StoreText() : converter_(InputEncoding{EncodingKind::kUtf8, std::string(kUtf8Name)}) {}

std::string_view StoreText::clean(std::string_view raw) {
  nuls_ += static_cast<std::uint64_t>(std::count(raw.begin(), raw.end(), '\0'));
  text_.clear();
  // Each text on its own: a character cut at its end is not completed by the next.
  converter_.convert(raw, true, text_);
  return text_;
}

void StoreText::report(ImportResult& result) const {
  result.encoding.encoding = InputEncoding{EncodingKind::kUtf8, std::string(kUtf8Name)};
  result.undecodableBytes += converter_.undecodableBytes();
  result.droppedNuls += nuls_;
}
