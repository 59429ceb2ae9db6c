// A store's titles and addresses made UTF-8 as the HTML import makes its
// text: a byte that is not UTF-8 becomes U+FFFD and a NUL is dropped, each
// counted for the summary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "import/import_links.h"
#include "import/utf8_converter.h"

class StoreText {
 public:
  StoreText();
  // The text of raw, valid until the next call.
  std::string_view clean(std::string_view raw);
  // Adds the counts to the import's result, its encoding named UTF-8.
  void report(ImportResult& result) const;
  std::uint64_t undecodableBytes() const { return converter_.undecodableBytes(); }
  std::uint64_t droppedNuls() const { return nuls_; }

 private:
  Utf8Converter converter_;
  std::string text_;
  std::uint64_t nuls_ = 0;
};
