// Any bytes from the terminal decode to keys without a hang, and nothing is
// left pending once the Esc delay has passed.
#include <cstdint>
#include <cstdlib>

#include "console/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  std::size_t half = size / 2;
  decoder.feed(std::span(data, half), 0);
  while (decoder.next(1) != keys::kNone) {
  }
  decoder.feed(std::span(data + half, size - half), 2);
  while (decoder.next(2 + KeyDecoder::kEscapeDelayMs) != keys::kNone) {
  }
  if (!decoder.empty()) std::abort();
  return 0;
}
