#include "workfile/collated_sort.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "alphabet/collation_keys.h"
#include "core/byte_text.h"
#include "core/descriptor_io.h"
#include "core/output_names.h"
#include "core/parallelism.h"
#include "core/temp_file.h"

namespace {
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
// A record's line number, after its key: fixed-width hexadecimal digits, so
// that equal keys keep file order and the number never holds an LF.
constexpr std::size_t kNumberDigits = 16;

void appendNumber(std::uint64_t number, std::string& out) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (std::size_t i = kNumberDigits; i-- > 0;) out.push_back(kDigits[(number >> (4 * i)) & 0xF]);
}

// The whole lines of bytes (each with its LF), and where the unfinished rest begins.
std::size_t splitLines(std::span<const std::uint8_t> bytes,
                       std::vector<std::span<const std::uint8_t>>& lines) {
  std::size_t from = 0;
  while (const void* lf = std::memchr(bytes.data() + from, kLineFeed, bytes.size() - from)) {
    const auto end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - bytes.data());
    lines.push_back(bytes.subspan(from, end + 1 - from));
    from = end + 1;
  }
  return from;
}

// A temporary file of records, closed and removed however the sort ends.
class Records {
 public:
  Records() {
    FileResult<TempFile> made =
        createTempFile(kKeyedFileName, TempAccess::kReadWrite, TempForm::kUnnamedWherePossible);
    if (!made) {
      failure_ = made.failure();
      return;
    }
    file_ = *made;
  }
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;
  ~Records() {
    if (file_.fd >= 0) ::close(file_.fd);
    removeTempFile(file_.tempName);
  }
  const std::optional<FileError>& failure() const { return failure_; }
  OpenFile open() const { return {file_.fd, name_}; }
  FileError failed(FileAction action, int error) const { return {action, name_, error}; }

 private:
  TempFile file_;
  std::optional<FileError> failure_;
  std::string name_ = kKeyedFileName;
};

// Reads the input in blocks and writes every line's record to `keyed`, the
// blocks' lines shared out between the threads: the records' size, or the
// failure of the read or the write.
FileResult<std::uint64_t> writeRecords(const OpenFile& input, std::uint64_t size, int keyColumn,
                                       std::string_view locales, unsigned threads,
                                       const Records& keyed) {
  std::vector<std::unique_ptr<CollationKeys>> keys;
  for (unsigned t = 0; t < threads; ++t) keys.push_back(std::make_unique<CollationKeys>(locales));
  std::vector<std::uint8_t> block;
  std::vector<std::string> out(threads);
  std::vector<std::span<const std::uint8_t>> lines;
  std::uint64_t at = 0;
  std::uint64_t number = 0;
  std::uint64_t keyedSize = 0;
  while (at < size) {
    const std::size_t carried = block.size();
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, size - at));
    block.resize(carried + want);
    if (int error = readAll(input.fd, at, std::span(block).subspan(carried))) {
      return FileError{FileAction::kRead, std::string(input.name), error};
    }
    at += want;
    // A last line without LF gets one (before the lines point into the block).
    if (at >= size && !block.empty() && block.back() != kLineFeed) block.push_back(kLineFeed);
    lines.clear();
    const std::size_t rest = splitLines(block, lines);
    const std::size_t share = (lines.size() + threads - 1) / threads;
    runJobs(threads, [&](unsigned t) {
      out[t].clear();
      for (std::size_t i = t * share; i < std::min(lines.size(), (t + 1) * share); ++i) {
        keys[t]->append(lines[i], keyColumn, out[t]);
        appendNumber(number + i, out[t]);
        out[t].append(reinterpret_cast<const char*>(lines[i].data()), lines[i].size());
      }
    });
    number += lines.size();
    for (const std::string& records : out) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(records.data());
      if (int error = writeAll(keyed.open().fd, keyedSize, std::span(bytes, records.size()))) {
        return keyed.failed(FileAction::kWrite, error);
      }
      keyedSize += records.size();
    }
    block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(rest));
  }
  return keyedSize;
}

// Writes every sorted record of `records` cut back to its line to `out`; the
// failure of the read or the write, if any.
FileStatus cutRecords(const Records& records, std::uint64_t size, const OpenFile& out) {
  std::vector<std::uint8_t> block;
  std::vector<std::span<const std::uint8_t>> lines;
  std::uint64_t readAt = 0;
  std::uint64_t writeAt = 0;
  std::string kept;
  while (readAt < size) {
    const std::size_t carried = block.size();
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, size - readAt));
    block.resize(carried + want);
    if (int error = readAll(records.open().fd, readAt, std::span(block).subspan(carried))) {
      return records.failed(FileAction::kRead, error);
    }
    readAt += want;
    lines.clear();
    const std::size_t rest = splitLines(block, lines);
    kept.clear();
    for (std::span<const std::uint8_t> record : lines) {
      const auto* end = static_cast<const std::uint8_t*>(
          std::memchr(record.data(), static_cast<unsigned char>(kKeyEnd), record.size()));
      const std::size_t from = static_cast<std::size_t>(end - record.data()) + 1 + kNumberDigits;
      kept.append(reinterpret_cast<const char*>(record.data()) + from, record.size() - from);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(kept.data());
    if (int error = writeAll(out.fd, writeAt, std::span(bytes, kept.size()))) {
      return FileError{FileAction::kWrite, std::string(out.name), error};
    }
    writeAt += kept.size();
    block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(rest));
  }
  return {};
}

}  // namespace

FileStatus sortCollated(const OpenFile& input, std::uint64_t size, int keyColumn,
                        std::string_view locales, const OpenFile& output,
                        const SortLimits& limits) {
  if (size == 0) return {};
  const Records keyed;
  if (keyed.failure()) return *keyed.failure();
  FileResult<std::uint64_t> keyedSize =
      writeRecords(input, size, keyColumn, locales, std::max(limits.threads, 1U), keyed);
  if (!keyedSize) return keyedSize.failure();
  const Records sorted;
  if (sorted.failure()) return *sorted.failure();
  if (FileStatus done = sortLines(keyed.open(), *keyedSize, 0, sorted.open(), limits); !done) {
    return done;
  }
  return cutRecords(sorted, *keyedSize, output);
}
