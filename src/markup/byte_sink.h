// Where markup goes: the current output file, or a string in tests.
#pragma once

#include <string_view>

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};
