/*
 * Checks the walks that go over green elements directly against the red tree, whose handles know
 * their offset and parent. The red preorder and token sequence give the expected result, and the
 * green walks must meet the same elements at the same offsets. The last test repeats this on a
 * tree deep enough to show any step that recurses once per level.
 */
#include "tree/green_walk.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_language.hpp"

using namespace quelm::tree;

namespace {

// Nested calls and lists, an empty node, tokens at every level.
const char* const SAMPLE =
    "(C IDENT:f (L LPAREN:( (C IDENT:g (L LPAREN:( (E ) RPAREN:) ) ) COMMA:, WS:_ IDENT:b RPAREN:) ) ) "
    "WS:_ (L IDENT:c )";

// Writes kind, offset and length: the root of SAMPLE, kind 0 with 11 bytes of text, is "0@0+11".
std::string describe(const Node& node) {
  return std::to_string(node.raw_kind()) + "@" + std::to_string(node.offset()) + "+" + std::to_string(node.text_len());
}

}  // namespace

// The sparse walk meets the nodes of the red preorder in its order, and a
// handle asked for anywhere (here: of every other node, so some ancestors
// have handles and some do not) is that node, with its parent chain.
TEST(GreenWalk, SparseWalkMatchesThePreorderAndMakesTheSameHandles) {
  TNode root = parse_tree(SAMPLE);
  std::vector<Node> expected;
  // The preorder also reports leaving a node, so only the Enter events are kept, one for each
  // node.
  for (const auto& event : root.preorder())
    if (event.kind == WalkKind::Enter) expected.push_back(event.item);

  SparseNodeWalk walk(root);
  size_t seen = 0;
  while (walk.next()) {
    ASSERT_LT(seen, expected.size());
    const Node& want = expected[seen];
    EXPECT_EQ(walk.kind(), want.raw_kind());
    EXPECT_EQ(walk.offset(), want.offset());
    // Addresses are compared, as the walk must stand on the very same green node and not merely on
    // an equal one.
    EXPECT_EQ(&walk.green(), &want.green());
    // SAMPLE has seven nodes, so handles are made for numbers 1, 3 and 5. Number 5, the empty
    // node, has ancestors 4, 3, 2, 1 and the root, of which 4 and 2 were passed without a handle
    // and must be filled in.
    if (seen % 2 == 1) {
      const Node& made = walk.node();
      EXPECT_EQ(describe(made), describe(want));
      EXPECT_EQ(made.index(), want.index());
      std::string chain;
      std::string want_chain;
      for (Node up = made.parent(); up; up = up.parent()) chain += describe(up) + " ";
      for (Node up = want.parent(); up; up = up.parent()) want_chain += describe(up) + " ";
      EXPECT_EQ(chain, want_chain);
    }
    ++seen;
  }
  EXPECT_EQ(seen, expected.size());
  EXPECT_FALSE(walk.next());
}

TEST(GreenWalk, GreenTokenVisitMatchesTheRedTokens) {
  TNode root = parse_tree(SAMPLE);
  std::string want;
  for (const TToken& token : root.tokens()) want += std::string(token.text()) + "@" + std::to_string(token.offset());
  std::string got;
  // A green token may be shared by several places and so has no offset of its own; the visit
  // passes it in beside the token.
  for_each_green_token(root, [&](const GreenToken& token, uint32_t offset) {
    got += std::string(token.text()) + "@" + std::to_string(offset);
  });
  EXPECT_EQ(got, want);
}

TEST(GreenWalk, HandleAtTheBottomOfAVeryDeepTree) {
  constexpr int depth = 100000;
  GreenBuilder builder;
  builder.start_node(raw(TK::ROOT));
  for (int i = 0; i < depth; ++i) builder.start_node(raw(TK::LIST));
  builder.token(raw(TK::IDENT), "x");
  for (int i = 0; i < depth; ++i) builder.finish_node();
  builder.finish_node();
  TNode root = Node::new_root(builder.finish());

  SparseNodeWalk walk(root);
  size_t nodes = 0;
  Node deepest;
  while (walk.next()) {
    ++nodes;
    // The root is the first node, so number 100001 is the innermost list. No handle is asked for
    // on the way down, which leaves the whole chain of parents to be made in this one call.
    if (nodes == depth + 1u) deepest = walk.node();
  }
  EXPECT_EQ(nodes, depth + 1u);
  ASSERT_TRUE(deepest);
  EXPECT_EQ(deepest.first_token().text(), "x");
  size_t levels = 0;
  for (Node up = deepest; up; up = up.parent()) ++levels;
  EXPECT_EQ(levels, depth + 1u);
  size_t tokens = 0;
  for_each_green_token(root, [&](const GreenToken&, uint32_t) { ++tokens; });
  EXPECT_EQ(tokens, 1u);
}
