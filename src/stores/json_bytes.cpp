#include "stores/json_bytes.h"

#include <cerrno>

namespace {
constexpr std::size_t kReadBlock = std::size_t{64} * 1024;
}  // namespace

JsonBytes::JsonBytes(ByteSource& source, std::size_t longestToken)
    : source_(source),
      longestToken_(longestToken),
      converter_(InputEncoding{EncodingKind::kUtf8, "UTF-8"}) {}

bool JsonBytes::refill() {
  while (at_ == text_.size()) {
    if (ended_ || end_ != End::kNone) return false;
    text_.clear();
    at_ = 0;
    raw_.resize(kReadBlock);
    ssize_t n = source_.read(raw_);
    if (n < 0) {
      end_ = End::kReadError;
      error_ = errno;
      return false;
    }
    raw_.resize(static_cast<std::size_t>(n));
    ended_ = n == 0;
    converter_.convert(raw_, ended_, text_);
  }
  return true;
}

void JsonBytes::tooLong() {
  // The parser sees the input end here, and the reader says why.
  end_ = End::kTooLong;
  text_.clear();
  at_ = 0;
}
