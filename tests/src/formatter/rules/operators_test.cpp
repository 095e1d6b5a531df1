#include <string>

#include <gtest/gtest.h>

#include "../small_stack.hpp"

namespace quelm::format {
namespace {

using formatter_test::format_on_small_stack;
using formatter_test::repeated;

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
