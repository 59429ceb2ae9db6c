#include "import/reference_rewriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string rewrittenWhole(std::string_view text) {
  std::string held;
  std::string out;
  rewriteReferences(held, text, true, out);
  return out;
}

// Reads through a ReferenceRewriter whose source hands over `step` bytes at
// a time, and takes its bytes `step` at a time too.
std::string rewrittenInSteps(std::string_view text, int step) {
  std::string_view rest = text;
  HtmlSource source = [&rest, step](char* buffer, int size) {
    std::size_t n =
        std::min({rest.size(), static_cast<std::size_t>(size), static_cast<std::size_t>(step)});
    std::copy_n(rest.data(), n, buffer);
    rest.remove_prefix(n);
    return static_cast<int>(n);
  };
  ReferenceRewriter rewriter(source);
  std::string out;
  std::string buffer(static_cast<std::size_t>(step), '\0');
  for (int n = rewriter.read(buffer.data(), step); n > 0; n = rewriter.read(buffer.data(), step)) {
    out.append(buffer, 0, static_cast<std::size_t>(n));
  }
  return out;
}

// References at every place a read can cut them: in the name, before its ';',
// before what decides a legacy name, and at the very end.
constexpr std::string_view kDocument =
    "<a href=\"java&Tab;script&colon;x?a=1&copy=2&copyb&copy.&notit;\">&NotEqualTilde;"
    "&CounterClockwiseContourIntegral; &amp;colon; &#58; &&lpar; &nosuch; &copy";

TEST(ReferenceRewriter, ReadsTheSameWhereverTheInputIsCut) {
  const std::string whole = rewrittenWhole(kDocument);
  for (int step : {1, 2, 3, 5, 7, 31, 33, 4096}) {
    EXPECT_EQ(rewrittenInSteps(kDocument, step), whole) << step;
  }
}

TEST(ReferenceRewriter, LeavesTextWithoutReferencesAlone) {
  constexpr std::string_view kPlain = "<a href=\"?a=1&b=2&#38;c\">R&D & co &</a>";
  EXPECT_EQ(rewrittenWhole(kPlain), kPlain);
  EXPECT_EQ(rewrittenInSteps(kPlain, 1), kPlain);
}

TEST(ReferenceRewriter, AReadErrorIsPassedOn) {
  HtmlSource failing = [](char*, int) { return -1; };
  ReferenceRewriter rewriter(failing);
  char buffer[16];
  EXPECT_EQ(rewriter.read(buffer, sizeof buffer), -1);
}
}  // namespace
