#include "tree/node_cache.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_language.hpp"
#include "tree/builder.hpp"

using namespace quelm::tree;

namespace {

// Distinct nodes over distinct names: enough of them push every node met
// before out of the cache's recent entries.
void add_distinct_calls(GreenBuilder& builder, int count) {
  for (int i = 0; i < count; ++i) builder.token_node(raw(TK::CALL), raw(TK::IDENT), "filler_" + std::to_string(i));
}

uint32_t refs(GreenElementRef element) { return element->refs.load(); }

}  // namespace

TEST(NodeCache, NodesOverOneTokenAreOneElementHoweverBuiltAndHoweverFarApart) {
  for (int distance : {0, 5000}) {
    GreenBuilder builder;
    builder.start_node(raw(TK::ROOT));
    builder.token_node(raw(TK::LIST), raw(TK::IDENT), "x");
    add_distinct_calls(builder, distance);
    builder.start_node(raw(TK::LIST));
    builder.token(raw(TK::IDENT), "x");
    builder.finish_node();
    add_distinct_calls(builder, distance);
    builder.token_node(raw(TK::LIST), raw(TK::IDENT), "x");
    builder.finish_node();
    GreenNodePtr root = builder.finish();

    ASSERT_EQ(root->child_count(), 3u + 2 * distance);
    GreenElementRef first = root->child(0);
    EXPECT_EQ(root->child(1 + distance), first) << distance;
    EXPECT_EQ(root->child(2 + 2 * distance), first) << distance;
  }
}

// A node over several children is shared only while an equal node is in
// its recent entry, and two nodes of one subtree may happen to need the same
// entry: an equal subtree right after another is nearly always one element.
TEST(NodeCache, EqualSubtreesMetLatelyAreOneElement) {
  constexpr int pairs = 100;
  std::string notation;
  for (int i = 0; i < pairs; ++i) {
    // f7(x, f7(x, in pair 7.
    std::string call = "(C IDENT:f" + std::to_string(i) + " (L LPAREN:( (L IDENT:x ) COMMA:, ) ) ";
    notation += call + "WS:_ " + call;
  }
  TNode root = parse_tree(notation);
  const GreenNode& green = root.green();
  ASSERT_EQ(green.child_count(), 3u * pairs);
  int shared = 0;
  for (uint32_t i = 0; i < green.child_count(); i += 3) shared += green.child(i) == green.child(i + 2);
  EXPECT_GE(shared, pairs * 9 / 10);
  EXPECT_EQ(root.first_child().text(), "f0(x,");
}

TEST(NodeCache, NodesDifferingInOnePartAreApart) {
  struct Case {
    const char* first;
    const char* second;
  } cases[] = {
      {"(L IDENT:x )", "(C IDENT:x )"},                      // the node's kind
      {"(L IDENT:x )", "(L NUMBER:x )"},                     // the token's kind
      {"(L IDENT:x )", "(L IDENT:y )"},                      // the token's text
      {"(L IDENT:xy )", "(L IDENT:x )"},                     // a prefix of it
      {"(L IDENT:x IDENT:y )", "(L IDENT:y IDENT:x )"},      // the children's order
      {"(L IDENT:x )", "(L IDENT:x IDENT:x )"},              // their number
      {"(L (C IDENT:x ) )", "(L (E IDENT:x ) )"},            // a grandchild
      {"(L (C IDENT:x ) WS:_ )", "(L (C IDENT:y ) WS:_ )"},  // a grandchild's token
      {"(L )", "(C )"},                                      // no children
  };
  for (const Case& c : cases) {
    for (const char* between : {"", "WS:_ "}) {
      std::string notation = std::string(c.first) + " " + between + c.second;
      TNode root = parse_tree(notation);
      const GreenNode& green = root.green();
      ASSERT_GE(green.child_count(), 2u) << notation;
      EXPECT_NE(green.child(0), green.child(green.child_count() - 1)) << notation;
    }
  }
}

// Short texts are read word-wise (with masks where the buffer allows
// reading past them), long ones byte-wise: every byte counts either way,
// and the same text is the same token whichever way it was read.
TEST(NodeCache, TokenTextsAreComparedByEveryByte) {
  std::vector<GreenElementPtr> held;  // outlives the cache, as a builder's tree does
  NodeCache cache;
  auto token = [&](TK kind, std::string_view text, const char* readable_end) {
    held.push_back(GreenElementPtr::adopt(cache.token(raw(kind), text, readable_end)));
    return held.back().get();
  };
  for (size_t length = 0; length <= 24; ++length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    // The text at the start of a longer buffer, and a copy of it alone.
    std::string buffer = text + std::string(16, '#');
    std::string_view in_buffer(buffer.data(), length);
    GreenElementRef read_masked = token(TK::IDENT, in_buffer, buffer.data() + buffer.size());
    EXPECT_EQ(token(TK::IDENT, std::string(text), nullptr), read_masked) << length;
    EXPECT_EQ(token(TK::IDENT, in_buffer, in_buffer.data() + length), read_masked) << length;
    EXPECT_NE(token(TK::NUMBER, in_buffer, nullptr), read_masked) << length;
    EXPECT_NE(token(TK::IDENT, buffer.substr(0, length + 1), nullptr), read_masked) << length;
    for (size_t at = 0; at < length; ++at) {
      for (char other : {'A', '\0'}) {
        std::string changed = text;
        changed[at] = other;
        std::string changed_buffer = changed + std::string(16, '#');
        std::string_view changed_text(changed_buffer.data(), length);
        const char* end = changed_buffer.data() + changed_buffer.size();
        EXPECT_NE(token(TK::IDENT, changed_text, end), read_masked) << length << " " << at;
        EXPECT_NE(token(TK::IDENT, changed, nullptr), read_masked) << length << " " << at;
      }
    }
  }
  cache.clear();
}

TEST(NodeCache, CountsOneReferencePerHolder) {
  // x is held by each LIST node it is in, by the root and by the call; the
  // LIST node by the root twice and by the call.
  GreenBuilder builder;
  builder.start_node(raw(TK::ROOT));
  builder.token_node(raw(TK::LIST), raw(TK::IDENT), "x");
  builder.start_node(raw(TK::LIST));
  builder.token(raw(TK::IDENT), "x");
  builder.finish_node();
  builder.token(raw(TK::IDENT), "x");
  add_distinct_calls(builder, 2000);
  builder.start_node(raw(TK::CALL));
  builder.token_node(raw(TK::LIST), raw(TK::IDENT), "x");
  builder.token(raw(TK::IDENT), "x");
  builder.finish_node();
  builder.finish_node();
  GreenNodePtr root = builder.finish();

  GreenElementRef list = root->child(0);
  GreenElementRef x = root->child(2);
  GreenElementRef call = root->child(root->child_count() - 1);
  ASSERT_EQ(root->child(1), list);
  ASSERT_EQ(call->as_node()->child(0), list);
  EXPECT_EQ(refs(list), 3u);
  EXPECT_EQ(refs(x), 3u);
  EXPECT_EQ(refs(call), 1u);
  EXPECT_EQ(refs(root.get()), 1u);
}

TEST(NodeCache, OneBuilderServesManyBuilds) {
  // Each build shares within itself, never with an earlier tree, and leaves
  // the earlier trees as they were.
  GreenBuilder builder;
  std::vector<GreenNodePtr> trees;
  std::vector<std::string> texts;
  for (int round = 0; round < 200; ++round) {
    // f4 4 f4 in round 4.
    std::string name = "(L IDENT:f" + std::to_string(round % 7) + " ) ";
    trees.push_back(build_tree(builder, name + "NUMBER:" + std::to_string(round) + " " + name));
    texts.push_back(trees.back()->text());
    const GreenNode& tree = *trees.back();
    ASSERT_EQ(tree.child_count(), 3u);
    EXPECT_EQ(tree.child(0), tree.child(2)) << round;
    if (round >= 7) {
      const GreenNode& earlier = *trees[round - 7];  // the same name, so an equal token
      EXPECT_NE(tree.child(0)->as_node()->child(0), earlier.child(0)->as_node()->child(0)) << round;
    }
  }
  for (size_t i = 0; i < trees.size(); ++i) {
    EXPECT_EQ(trees[i]->text(), texts[i]) << i;
    EXPECT_EQ(refs(trees[i]->child(0)), 2u) << i;
  }
}
