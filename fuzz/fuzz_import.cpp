// Any bytes as an HTML file: every imported line is a data-file entry line
// (first byte '<', at most 949 bytes and its LF, the text start right after
// the link tag's `">`), and every link is either imported or counted.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string_view>

#include "core/byte_text.h"
#include "import/import_links.h"
#include "workfile/data_format.h"
#include "workfile/data_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool keepScriptLinks = size > 0 && (data[0] & 1) != 0;
  ImportResult result = importLinks(asText({data, size}), {.keepScriptLinks = keepScriptLinks});
  std::string_view rest = result.dataFile;
  std::size_t lines = 0;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) std::abort();
    std::string_view line = rest.substr(0, end + 1);
    rest.remove_prefix(end + 1);
    ++lines;
    if (line.front() != '<' || line.size() > kLongestDataLine) std::abort();
    auto start = findTextStart(asBytes(line));
    if (!start || line.find("\">") + 2 != *start) std::abort();
  }
  if (lines != result.imported) std::abort();
  return 0;
}
