#include "stores/store_kind.h"

namespace {
// The header every SQLite database begins with, its NUL included.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool isJsonBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

StoreKind storeKindOf(std::string_view firstBytes) {
  if (firstBytes.starts_with(kSqliteHeader)) return StoreKind::kSqlite;
  if (firstBytes.starts_with(kUtf8Mark)) firstBytes.remove_prefix(kUtf8Mark.size());
  while (!firstBytes.empty() && isJsonBlank(firstBytes.front())) firstBytes.remove_prefix(1);
  // An HTML file begins with '<' or text; only JSON begins with '{'.
  return firstBytes.starts_with('{') ? StoreKind::kJson : StoreKind::kHtml;
}
