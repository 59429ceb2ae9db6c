// Where markup goes: the current output file's block, or a string in tests.
#pragma once

#include <string_view>

#include "core/output_block.h"

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Markup into an output file's block, in turn with the entries.
class BlockSink final : public ByteSink {
 public:
  explicit BlockSink(OutputBlock& out) : out_(out) {}
  void write(std::string_view bytes) override { out_.append(bytes); }

 private:
  OutputBlock& out_;
};
