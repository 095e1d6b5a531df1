#include <cstddef>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/builder/green_reads.hpp"
#include "semantic/builder/walk_below.hpp"
#include "semantic/syntax_readers.hpp"
#include "support/corpus_files.hpp"
#include "syntax/accessors.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

using syntax::SyntaxKind;

// The nodes below `root` that a walk skipping the inside of every call meets.
std::vector<SyntaxNode> expected_walk(const SyntaxNode& root) {
  std::vector<SyntaxNode> nodes;
  auto walk = root.preorder();
  walk.advance();  // the root itself
  while (walk.advance()) {
    const auto& event = walk.current();
    if (event.kind != tree::WalkKind::Enter) continue;
    nodes.push_back(event.item);
    if (event.item.kind() == SyntaxKind::CALL_EXPR) walk.skip_subtree();
  }
  return nodes;
}

// Over real code, the walk meets the nodes a handle walk meets, in the same
// order and places, skips where it is told to, and a handle made late (here
// at every third node, through ancestors that have none yet) is the node
// itself with the right parent.
TEST(GreenWalk, MeetsTheNodesOfAHandleWalkOverTheCorpus) {
  if (corpus_files().empty()) GTEST_SKIP() << corpus_location();
  for (const CorpusFile& file : corpus_files()) {
    SyntaxNode root = syntax::parse_source(file.text).root;
    std::vector<SyntaxNode> expected = expected_walk(root);
    size_t seen = 0;
    bool agrees = true;
    walk_below(WalkedNode(root), [&](const WalkedNode& node) {
      if (seen >= expected.size()) return agrees = false;
      const SyntaxNode& want = expected[seen];
      agrees = agrees && node.kind() == want.kind() && node.range() == want.range();
      if (seen++ % 3 == 0) agrees = agrees && node.node() == want && node.node().parent() == want.parent();
      return agrees && node.kind() != SyntaxKind::CALL_EXPR;
    });
    ASSERT_TRUE(agrees && seen == expected.size()) << file.path << " after " << seen << " nodes";
  }
}

// The green readers answer as the handle readers on every node of real code.
TEST(GreenReads, AgreeWithTheHandleReadersOverTheCorpus) {
  if (corpus_files().empty()) GTEST_SKIP() << corpus_location();
  size_t names = 0;
  for (const CorpusFile& file : corpus_files()) {
    SyntaxNode root = syntax::parse_source(file.text).root;
    for (const SyntaxNode& node : root.descendants()) {
      std::optional<SyntaxToken> token = name_token(node);
      std::optional<IdentifierAt> identifier = name_identifier(node.green(), node.offset());
      names += token.has_value();
      bool same =
          token ? identifier && identifier->text == token->text() && identifier->range == token->range() : !identifier;
      ASSERT_TRUE(same) << file.path << " at " << node.offset();
      ASSERT_EQ(is_dot_access(node.green()),
                syntax::child_token(node, SyntaxKind::DOT).has_value() && node.kind() == SyntaxKind::BINARY_EXPR)
          << file.path << " at " << node.offset();
    }
  }
  EXPECT_GT(names, 0u);
}

}  // namespace
}  // namespace quelm::semantic
