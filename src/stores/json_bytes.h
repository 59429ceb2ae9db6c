// The bytes of a JSON file for nlohmann's SAX parser, a block at a time: made
// valid UTF-8 on the way (what is not becomes U+FFFD, counted, as the HTML
// import does), and cut off when the parser goes too long without an event,
// since its lexer holds a whole string while it reads it.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

#include "import/byte_source.h"
#include "import/utf8_converter.h"

class JsonBytes {
 public:
  enum class End { kNone, kReadError, kTooLong };

  JsonBytes(ByteSource& source, std::size_t longestToken);

  // An input iterator over the bytes; a default one is the end.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    Iterator() = default;
    explicit Iterator(JsonBytes* bytes) : bytes_(bytes) {}
    reference operator*() const { return bytes_->text_[bytes_->at_]; }
    Iterator& operator++() {
      bytes_->advance();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      bytes_->advance();
      return before;
    }
    bool operator==(const Iterator& other) const { return atEnd() == other.atEnd(); }

   private:
    bool atEnd() const { return bytes_ == nullptr || !bytes_->ready(); }
    JsonBytes* bytes_ = nullptr;
  };
  Iterator begin() { return Iterator(this); }
  static Iterator end() { return {}; }

  // An event came: the count toward longestToken starts again.
  void event() { sinceEvent_ = 0; }
  End ending() const { return end_; }
  int error() const { return error_; }
  std::uint64_t undecodableBytes() const { return converter_.undecodableBytes(); }

 private:
  // Inline: the parser asks both for every byte.
  bool ready() { return at_ < text_.size() || refill(); }
  void advance() {
    ++at_;
    if (++sinceEvent_ > longestToken_) tooLong();
  }
  bool refill();
  void tooLong();

  ByteSource& source_;
  std::size_t longestToken_;
  Utf8Converter converter_;
  std::string raw_;
  std::string text_;
  std::size_t at_ = 0;
  std::size_t sinceEvent_ = 0;
  bool ended_ = false;
  End end_ = End::kNone;
  int error_ = 0;
};
