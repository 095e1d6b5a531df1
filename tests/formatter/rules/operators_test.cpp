#include <string>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "formatter/format.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

const FormatOptions OPTIONS{92, 4, LineEnding::Lf};

// Formats `source` on a thread whose stack of 1 MB holds far fewer levels
// than the chains below have. The source is parsed here, as the parser's
// own depth is not in question.
std::string format_on_small_stack(const std::string& source) {
  syntax::ParseResult parsed = syntax::parse_source(source);
  std::string formatted;
  Thread formatting(
      "formatting",
      [&] {
        FormatResult result = format_tree(parsed.root, OPTIONS);
        ASSERT_TRUE(result);
        formatted = *result;
      },
      size_t{1} << 20);
  formatting.join();
  return formatted;
}

std::string repeated(std::string_view first, std::string_view more, int count) {
  std::string text(first);
  for (int i = 0; i < count; ++i) text += more;
  return text;
}

TEST(OperatorChains, DeepChainBrokenByACommentKeepsOnlyTheNodesAroundItAsWritten) {
  // `a - a - ...` nests as deep as it is long; the comment fails every node
  // above it, while the chain below it is still laid out, one operand a line.
  std::string below = repeated("a", " - a", 40'000);
  std::string above = repeated("", " - a", 40'000);
  std::string formatted = format_on_small_stack(below + " - #= c =# a" + above + "\n");
  std::string expected = repeated("a -", "\n    a -", 39'999) + "\n    a - #= c =# a" + above + "\n";
  EXPECT_TRUE(formatted == expected);
}

TEST(OperatorChains, DeepPairChainEndingInBracketsStaysOnOneLine) {
  std::string source = repeated("a", " => a", 100'000) + " => [1]\n";
  EXPECT_TRUE(format_on_small_stack(source) == source);
}

}  // namespace
}  // namespace quelm::format
