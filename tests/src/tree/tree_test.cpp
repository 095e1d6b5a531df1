#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_language.hpp"
#include "tree/builder.hpp"
#include "tree/cursor.hpp"
#include "tree/typed.hpp"

using namespace quelm::tree;

namespace {

// f(a, b) c  with an empty node between "," and " b".
const char* const SAMPLE = "(C IDENT:f (L LPAREN:( IDENT:a COMMA:, (E ) WS:_ IDENT:b RPAREN:) ) ) WS:_ IDENT:c";

std::string describe(const Token& token) {
  if (!token) return "-";
  return std::string(token.text()) + "@" + std::to_string(token.offset());
}

}  // namespace

TEST(Tree, ReproducesTheText) {
  TNode root = parse_tree(SAMPLE);
  EXPECT_EQ(root.text(), "f(a, b) c");
  EXPECT_EQ(root.range(), (TextRange{0, 9}));
  std::string joined;
  for (const TToken& token : root.tokens()) joined += token.text();
  EXPECT_EQ(joined, "f(a, b) c");
}

TEST(Tree, DeduplicatesWithinOneCacheOnly) {
  const char* notation = "(C IDENT:x ) WS:_ (C IDENT:x )";
  GreenBuilder first_builder;
  GreenNodePtr first = build_tree(first_builder, notation);
  GreenBuilder second_builder;
  GreenNodePtr second = build_tree(second_builder, notation);

  ASSERT_EQ(first->child_count(), 3u);
  // Equal nodes over one token (and so their tokens) are one element within
  // a build. Larger nodes are shared less surely: see the node cache's tests.
  EXPECT_EQ(first->child(0), first->child(2));
  // Builds with different caches share nothing.
  EXPECT_NE(first->child(0), second->child(0));
  EXPECT_NE(first->child(0)->as_node()->child(0), second->child(0)->as_node()->child(0));
}

TEST(Tree, TokensAtOffset) {
  TNode root = parse_tree(SAMPLE);
  struct Case {
    uint32_t offset;
    const char* left;
    const char* right;
  } cases[] = {
      {0, "f@0", "-"},                                        // start of the text
      {1, "f@0", "(@1"}, {4, ",@3", " @4"},                   // beside the empty node between "," and " "
      {5, " @4", "b@5"}, {8, " @7", "c@8"}, {9, "c@8", "-"},  // end of the text
      {10, "-", "-"},                                         // outside
  };
  for (const Case& c : cases) {
    auto found = token_at_offset(root, c.offset);
    EXPECT_EQ(describe(found.left), c.left) << c.offset;
    EXPECT_EQ(describe(found.right), c.right) << c.offset;
  }
  GreenBuilder builder;
  builder.start_node(raw(TK::ROOT));
  builder.finish_node();
  TNode empty = Node::new_root(builder.finish());
  EXPECT_EQ(token_at_offset(empty, 0).count(), 0u);
}

TEST(Tree, CoveringElementAndPreviousToken) {
  TNode root = parse_tree(SAMPLE);
  // Inside one token.
  TElement a = covering_element(root, {2, 3});
  ASSERT_TRUE(a.is_token());
  EXPECT_EQ(a.as_token().text(), "a");
  // Spanning tokens of the argument list: the list node.
  TElement list = covering_element(root, {2, 6});
  ASSERT_TRUE(list.is_node());
  EXPECT_EQ(list.kind(), TK::LIST);
  // Spanning the call and what follows: the root.
  EXPECT_EQ(covering_element(root, {0, 9}).as_node(), root);

  // The previous token of "c" lies inside the call; of "(" it is "f" in the
  // call; the next token of ")" leaves two nodes.
  TToken c = token_at_offset(root, 8).right;
  EXPECT_EQ(describe(c.prev_token()), " @7");
  TToken close = token_at_offset(root, 6).right;
  EXPECT_EQ(describe(close.prev_token()), "b@5");
  EXPECT_EQ(describe(close.next_token()), " @7");
  TToken open = token_at_offset(root, 1).right;
  EXPECT_EQ(describe(open.prev_token()), "f@0");
  EXPECT_FALSE(root.first_token().prev_token());
  EXPECT_FALSE(root.last_token().next_token());
}

TEST(Tree, ReplacingATokenCopiesOnlyThePath) {
  TNode root = parse_tree("(L IDENT:x ) (L IDENT:y ) (L (C IDENT:z ) )");
  const GreenNode& old_green = root.green();
  TToken z = token_at_offset(root, 2).right;
  ASSERT_EQ(z.text(), "z");
  TNode updated = z.replace_with(make_green_token(raw(TK::IDENT), "zz"));

  EXPECT_EQ(updated.text(), "xyzz");
  EXPECT_EQ(root.text(), "xyz");  // the old tree is as it was
  EXPECT_EQ(&root.green(), &old_green);
  // Untouched subtrees are shared, the path is new.
  EXPECT_EQ(updated.green().child(0), old_green.child(0));
  EXPECT_EQ(updated.green().child(1), old_green.child(1));
  EXPECT_NE(updated.green().child(2), old_green.child(2));
  EXPECT_EQ(updated.last_child().range(), (TextRange{2, 4}));
}

TEST(Tree, SplicesRootChildren) {
  TNode root = parse_tree("IDENT:a WS:_ IDENT:b WS:_ IDENT:c");
  TNode source = parse_tree("(L IDENT:x IDENT:y )");
  GreenElementPtr fresh = GreenElementPtr::share(source.green().child(0));
  std::vector<GreenElementPtr> replacement{fresh, GreenElementPtr(make_green_token(raw(TK::WS), "  "))};
  TNode spliced = root.splice_children(1, 4, replacement);
  EXPECT_EQ(spliced.text(), "axy  c");
  EXPECT_EQ(spliced.green().child(0), root.green().child(0));
  EXPECT_EQ(spliced.green().child(3), root.green().child(4));
  EXPECT_EQ(root.text(), "a b c");
}

// Every way of making a node records each child's kind, token bit and
// length beside its pointer, as the child itself says them.
TEST(Tree, ChildTagsSayWhatEachChildIs) {
  auto expect_tags = [](const GreenNode& node, const char* how) {
    for (uint32_t i = 0; i < node.child_count(); ++i) {
      GreenElementRef child = node.child(i);
      EXPECT_EQ(node.child_kind(i), child->kind) << how << " child " << i;
      EXPECT_EQ(node.child_is_token(i), child->is_token) << how << " child " << i;
      EXPECT_EQ(node.child_len(i), child->text_len) << how << " child " << i;
      EXPECT_EQ(node.child_node(i), child->as_node()) << how << " child " << i;
      EXPECT_EQ(node.child_token(i), child->as_token()) << how << " child " << i;
    }
  };
  // Cached nodes over one, two and three children, and an uncached one over more.
  TNode root = parse_tree(
      "(L IDENT:x ) (C IDENT:f (L LPAREN:( IDENT:a RPAREN:) ) ) (E ) "
      "(L IDENT:a COMMA:, IDENT:bb COMMA:, NUMBER:123 )");
  for (const auto& event : root.preorder())
    if (event.kind == WalkKind::Enter) expect_tags(event.item.green(), "built");
  GreenElementPtr ident(make_green_token(raw(TK::IDENT), "yy"));
  GreenElementPtr list = GreenElementPtr::share(root.green().child(0));
  GreenNodePtr made = make_green_node(raw(TK::CALL), std::vector<GreenElementPtr>{list, ident, list});
  expect_tags(*made, "made");
  expect_tags(*replace_green_child(*made, 1, GreenElementPtr::share(root.green().child(1))), "replaced");
  expect_tags(*splice_green_children(*made, 0, 2, std::vector<GreenElementPtr>{ident, ident, list}), "spliced");
  TNode edited = token_at_offset(root, 0).first().replace_with(make_green_token(raw(TK::NUMBER), "7"));
  expect_tags(edited.green(), "edited root");
  expect_tags(edited.first_child().green(), "edited child");
}

// The tag keeps a child's token bit above its kind, so kinds stay below the bound.
TEST(Tree, RefusesAKindBeyondTheTagBound) {
  EXPECT_THROW((void)make_green_token(RAW_KIND_LIMIT, "x"), quelm::InvariantError);
  EXPECT_THROW((void)make_green_node(RAW_KIND_LIMIT, {}), quelm::InvariantError);
}

TEST(Tree, NodePointerFindsTheNodeAgainAfterAnEdit) {
  TNode root = parse_tree("(L IDENT:aa ) WS:_ (C (L IDENT:b ) )");
  TNode call = root.last_child();
  auto pointer = TypedNodePtr<TestLang>::of(call);
  auto inner = TypedNodePtr<TestLang>::of(call.first_child());
  // An edit before the call that keeps lengths: both are found again.
  TNode edited = token_at_offset(root, 0).left.replace_with(make_green_token(raw(TK::IDENT), "cc"));
  TNode found = pointer.to_node(edited);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.kind(), TK::CALL);
  EXPECT_EQ(found.text(), "b");
  // Same range, different kinds: each pointer finds its own node.
  EXPECT_EQ(inner.to_node(edited).kind(), TK::LIST);
  // A shifted range is gone.
  TNode longer = token_at_offset(root, 0).left.replace_with(make_green_token(raw(TK::IDENT), "ccc"));
  EXPECT_FALSE(pointer.to_node(longer));
}

TEST(Tree, WalksWithEnterAndLeave) {
  TNode root = parse_tree("(L IDENT:a (C IDENT:b ) ) IDENT:c");
  std::string trace;
  for (const auto& event : root.preorder_with_tokens()) {
    trace += event.kind == WalkKind::Enter ? "+" : "-";
    trace += event.item.is_token() ? std::string(event.item.as_token().text())
                                   : std::to_string(static_cast<int>(event.item.kind()));
  }
  EXPECT_EQ(trace, "+0+1+a-a+2+b-b-2-1+c-c-0");
  size_t nodes = 0;
  for (const TNode& node : root.descendants()) nodes += node ? 1 : 0;
  EXPECT_EQ(nodes, 3u);
}

TEST(Tree, HandlesATreeOneHundredThousandLevelsDeep) {
  constexpr int depth = 100000;
  GreenBuilder builder;
  builder.start_node(raw(TK::ROOT));
  for (int i = 0; i < depth; ++i) builder.start_node(raw(TK::LIST));
  builder.token(raw(TK::IDENT), "x");
  for (int i = 0; i < depth; ++i) builder.finish_node();
  builder.finish_node();
  TNode root = Node::new_root(builder.finish());

  EXPECT_EQ(root.text(), "x");
  TToken leaf = root.first_token();
  ASSERT_TRUE(leaf);
  EXPECT_EQ(leaf.text(), "x");
  size_t entered = 0;
  for (const auto& event : root.preorder()) entered += event.kind == WalkKind::Enter;
  EXPECT_EQ(entered, depth + 1u);
  size_t levels = 0;
  for (const TNode& node : leaf.parent().ancestors()) levels += node ? 1 : 0;
  EXPECT_EQ(levels, depth + 1u);
  // An edit at the bottom rebuilds the whole path.
  TNode edited = leaf.replace_with(make_green_token(raw(TK::IDENT), "y"));
  EXPECT_EQ(edited.text(), "y");
  // Dropping `root`, `edited` and `leaf` here releases both trees without recursion.
}

TEST(Tree, EightThreadsWalkOneTree) {
  std::string notation;
  for (int i = 0; i < 2000; ++i) notation += "(C IDENT:f (L LPAREN:( IDENT:x COMMA:, NUMBER:1 RPAREN:) ) ) WS:_ ";
  TNode root = parse_tree(notation);
  std::string expected = root.text();
  std::vector<std::thread> threads;
  std::vector<std::string> texts(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        std::string text;
        for (const TToken& token : root.tokens()) text += token.text();
        texts[t] = text;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::string& text : texts) EXPECT_EQ(text, expected);
}

TEST(Tree, TreesOutliveTheirBuildAndTheThreadsThatDropThem) {
  // Distinct names keep the node cache from sharing, so that each tree fills
  // many arena blocks; the blocks of a dropped tree go back to the dropping
  // thread, which ends while the other trees still use blocks cut with them
  // from the same allocations.
  auto name = [](int tree, int i) {
    std::string text = "f";
    text += std::to_string(tree);
    text += '_';
    text += std::to_string(i);
    return text;
  };
  auto build = [&](int tree) {
    std::string notation;
    for (int i = 0; i < 3000; ++i) {
      notation += "(C IDENT:";
      notation += name(tree, i);
      notation += " (L LPAREN:( NUMBER:1 RPAREN:) ) ) ";
    }
    return parse_tree(notation);
  };
  auto text_of = [&](int tree) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
      text += name(tree, i);
      text += "(1)";
    }
    return text;
  };
  std::vector<TNode> trees;
  for (int t = 0; t < 4; ++t) trees.push_back(build(t));
  for (int t = 0; t < 4; t += 2) std::thread([dropped = std::move(trees[t])] {}).join();
  // A new thread keeps no blocks of its own: it builds in those given back.
  std::thread([&] { trees.push_back(build(4)); }).join();
  for (int t : {1, 3, 4}) EXPECT_EQ(trees[t].text(), text_of(t));
}

TEST(Tree, HandlesKeptDuringAWalkStayValid) {
  // Walks step their current handle in place; a copy taken on the way must
  // not move along with it.
  TNode root = parse_tree(SAMPLE);
  std::vector<TElement> kept;
  std::vector<std::pair<TextRange, int>> seen;
  for (const auto& event : root.preorder_with_tokens()) {
    if (event.kind != WalkKind::Enter) continue;
    kept.push_back(event.item);
    seen.emplace_back(event.item.range(), static_cast<int>(event.item.kind()));
  }
  ASSERT_EQ(kept.size(), 13u);
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].range(), seen[i].first) << i;
    EXPECT_EQ(static_cast<int>(kept[i].kind()), seen[i].second) << i;
  }
  std::vector<TNode> children;
  for (const TNode& child : root.first_child().children()) children.push_back(child);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].kind(), TK::LIST);
  EXPECT_EQ(children[0].parent().kind(), TK::CALL);
}

TEST(Tree, ChildrenOfOneKind) {
  TNode list = parse_tree("(L (C IDENT:a ) COMMA:, (E ) (C IDENT:b ) (C ) )").first_child();
  auto calls = children_of_kind(list, raw(TK::CALL));
  ASSERT_TRUE(calls.advance());
  EXPECT_EQ(calls.current().text(), "a");
  // Nodes of other kinds between two calls are passed over.
  EXPECT_EQ(calls.advance_by(2), 0u);
  EXPECT_EQ(calls.current().range(), (TextRange{3, 3}));
  EXPECT_FALSE(calls.advance());
  EXPECT_FALSE(calls.advance());  // a finished sequence stays finished
  EXPECT_EQ(children_of_kind(list, raw(TK::LIST)).advance_by(1), 1u);
}

TEST(Tree, AdvancesChildElementsToATokenOfOneKind) {
  TNode list = parse_tree("(L (C IDENT:a ) COMMA:, IDENT:c COMMA:, )").first_child();
  auto elements = children_with_tokens(list);
  // The token inside the first child is not a child token of the list.
  ASSERT_TRUE(advance_to_token(elements, raw(TK::IDENT)));
  EXPECT_EQ(elements.current().range(), (TextRange{2, 3}));
  ASSERT_TRUE(advance_to_token(elements, raw(TK::COMMA)));
  EXPECT_EQ(elements.current().range(), (TextRange{3, 4}));
  EXPECT_FALSE(advance_to_token(elements, raw(TK::COMMA)));
  // A search that finds nothing uses the sequence up.
  auto fresh = children_with_tokens(list);
  EXPECT_FALSE(advance_to_token(fresh, raw(TK::NUMBER)));
  EXPECT_FALSE(fresh.next());
}

TEST(Tree, NodeAndFollowingSiblings) {
  TNode list = parse_tree("(L (C IDENT:a ) COMMA:, (E ) (C IDENT:b ) )").first_child();
  auto kinds = [](const std::vector<TNode>& nodes) {
    std::string out;
    for (const TNode& node : nodes) out += std::to_string(static_cast<int>(node.kind())) + node.text() + " ";
    return out;
  };
  EXPECT_EQ(kinds(node_and_following_siblings(list.first_child())), "2a 3 2b ");
  EXPECT_EQ(kinds(node_and_following_siblings(list.last_child())), "2b ");
  EXPECT_TRUE(node_and_following_siblings(TNode()).empty());
}
