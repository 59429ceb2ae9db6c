// A ByteSink that collects what markup writes, for tests.
#pragma once

#include <string>
#include <string_view>

#include "markup/byte_sink.h"

class StringSink final : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    text.append(bytes);
    ++writes;
  }
  std::string text;
  int writes = 0;
};
