/*
 * Parses a one-line call, finds its argument list and checks that next_arg_node yields the
 * positional arguments in source order from one shared iterator.
 */
#include "linter/next_arg_node.hpp"

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::linter {
namespace {

// Matches on Enter events in preorder, so an outer node wins over a nested one of the same kind;
// nullopt when none matches.
std::optional<syntax::SyntaxNode> first_of_kind(const syntax::SyntaxNode& root, syntax::SyntaxKind kind) {
  for (const auto& event : root.preorder())
    if (event.kind == tree::WalkKind::Enter && event.item.kind() == kind) return event.item;
  return std::nullopt;
}

TEST(NextArgNode, SkipsAKeywordArgumentBetweenTwoPositionalOnes) {
  syntax::ParseResult parsed = syntax::parse_source("f(a, k = 1, b)\n");
  std::optional<syntax::SyntaxNode> list = first_of_kind(parsed.root, syntax::SyntaxKind::ARG_LIST);
  ASSERT_TRUE(list);
  ChildNodes children = list->children();
  std::optional<syntax::SyntaxNode> first = next_arg_node(children);
  std::optional<syntax::SyntaxNode> second = next_arg_node(children);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text(), "a");
  EXPECT_EQ(second->text(), "b");
  // Asked twice: an exhausted iterator must stay exhausted.
  EXPECT_FALSE(next_arg_node(children));
  EXPECT_FALSE(next_arg_node(children));
}

}  // namespace
}  // namespace quelm::linter
