// Which encoding the import reads a file in, as a browser chooses it for a
// page served without a charset: a byte-order mark, else a <meta> charset in
// the first 1024 bytes, else UTF-8 when the whole file is valid UTF-8, else
// windows-1252 (the fallback for an undeclared page).
#pragma once

#include <cstddef>
#include <string_view>

#include "import/byte_source.h"
#include "import/input_encoding.h"

enum class EncodingReason {
  kByteOrderMark,
  kDeclared,
  kValidUtf8,
  kNotUtf8,         // undeclared and not valid UTF-8: windows-1252
  kReadOnceAsUtf8,  // undeclared, and a pipe cannot be read twice to check
};

struct EncodingChoice {
  InputEncoding encoding;
  EncodingReason reason = EncodingReason::kValidUtf8;
  std::size_t byteOrderMark = 0;  // bytes at the start that are the mark
  bool rewound = false;           // the source was read through and is back at its start
  int readError = 0;              // errno of a read that failed while checking, else 0
};

// Chooses from head, the first bytes read from source (the whole input when
// shorter than a full block of them); reads source through, and back to its
// start, to check for UTF-8; a read that fails then is kept in readError.
EncodingChoice chooseEncoding(ByteSource& source, std::string_view head, bool headIsWhole);
