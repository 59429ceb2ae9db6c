/*
 * Plugs collation into the general external sort by handing it a factory of objects that append a
 * line's collation key to a string.
 */
#include "workfile/collated_sort.h"

#include <memory>
#include <string>

#include "alphabet/collation_keys.h"

namespace {
// A line's key: the collation key of its visible text from the key column.
class CollatedKeys : public LineKeys {
 public:
  CollatedKeys(std::string_view locales, int keyColumn) : keys_(locales), keyColumn_(keyColumn) {}
  void append(std::span<const std::uint8_t> line, std::string& out) override {
    keys_.append(line, keyColumn_, out);
  }

 private:
  CollationKeys keys_;
  int keyColumn_;
};
}  // namespace

FileStatus sortCollated(const OpenFile& input, std::uint64_t size, int keyColumn,
                        std::string_view locales, const OpenFile& output,
                        const SortLimits& limits) {
  // Each call builds its own CollatedKeys, so no two share a keys_; locales is captured as a view,
  // so its characters must stay alive until the sort returns.
  const LineKeysMaker keys = [locales, keyColumn] {
    return std::make_unique<CollatedKeys>(locales, keyColumn);
  };
  return sortLinesByKey(input, size, keys, output, limits);
}
