#include "import/encoding_choice.h"

#include <array>
#include <cerrno>
#include <string>

#include "import/utf8_converter.h"

namespace {
constexpr std::size_t kCheckBlock = std::size_t{64} * 1024;

InputEncoding utf8() {
  return {EncodingKind::kUtf8, std::string(kUtf8Name)};
}
InputEncoding windows1252() {
  return {EncodingKind::kWindows1252, std::string(kWindows1252Name)};
}
}  // namespace

EncodingChoice chooseEncoding(ByteSource& source, std::string_view head, bool headIsWhole) {
  if (auto mark = findByteOrderMark(head)) {
    return {mark->encoding, EncodingReason::kByteOrderMark, mark->length};
  }
  if (auto declared = declaredEncoding(head)) return {*declared, EncodingReason::kDeclared};
  Utf8Validator validator;
  bool valid = validator.accept(head);
  if (!headIsWhole && valid) {
    if (!source.rewind()) return {utf8(), EncodingReason::kReadOnceAsUtf8};
    validator = Utf8Validator{};
    int readError = 0;
    std::array<char, kCheckBlock> block{};
    for (;;) {
      ssize_t n = source.read(block);
      if (n < 0) {
        readError = errno;
        break;
      }
      if (n == 0 || !validator.accept({block.data(), static_cast<std::size_t>(n)})) break;
    }
    if (!source.rewind() && readError == 0) readError = errno == 0 ? EIO : errno;
    EncodingChoice choice = validator.complete()
                                ? EncodingChoice{utf8(), EncodingReason::kValidUtf8}
                                : EncodingChoice{windows1252(), EncodingReason::kNotUtf8};
    choice.rewound = true;
    choice.readError = readError;
    return choice;
  }
  if (valid && validator.complete()) return {utf8(), EncodingReason::kValidUtf8};
  return {windows1252(), EncodingReason::kNotUtf8};
}
