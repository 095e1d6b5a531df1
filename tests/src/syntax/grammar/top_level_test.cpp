#include <gtest/gtest.h>

#include "syntax/parse.hpp"

// The top level's events come in parts of bounded size: docstrings still find
// what they document across every place where one part ends.
TEST(TopLevel, ManySmallLinesKeepEveryDocstring) {
  constexpr size_t PAIRS = 20000;
  std::string text;
  for (size_t i = 0; i < PAIRS; ++i) text += "\"doc\"\nf" + std::to_string(i) + "(x) = x + 1\n";
  quelm::syntax::ParseResult result = quelm::syntax::parse_source(text);
  ASSERT_EQ(result.root.text(), text);
  EXPECT_TRUE(result.errors.empty());
  size_t documented = 0;
  for (const quelm::syntax::SyntaxNode& child : result.root.children())
    documented += child.kind() == quelm::syntax::SyntaxKind::DOC;
  EXPECT_EQ(documented, PAIRS);
}
