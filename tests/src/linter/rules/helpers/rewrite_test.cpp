/*
 * Checks the helpers that decide whether source text can be reused in a rewrite: whether a pattern
 * holds regex metacharacters, whether text fits in a plain string literal, whether a node's text
 * is on one line, and whether a rewrite would lose a comment. The last check takes a node and the
 * ranges that the rewrite keeps, and answers yes when it cannot judge them. Its search is for a
 * `#` byte, not for comment tokens, which the final test relies on.
 */
#include "linter/rules/rewrite.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "snippet.hpp"

namespace quelm::linter::rules::rewrite {
namespace {

using syntax::SyntaxKind;
using testing::Snippet;

TEST(Rewrite, RegexMetacharacters) {
  // A hyphen has a special meaning only between brackets, and the brackets are metacharacters
  // themselves, so "a-b" counts as plain.
  for (std::string_view plain : {"", "abc", "a-b", "a,b", "foo::bar", "é", "a/b<c>d=e!f#g&h:i j"})
    EXPECT_FALSE(has_regex_metacharacter(plain)) << plain;
  for (std::string_view meta : {"a.b", "a\\d", "a|b", "{", "^x", "x$", "(", ")", "*", "+", "?", "[", "]", "}"})
    EXPECT_TRUE(has_regex_metacharacter(meta)) << meta;
}

TEST(Rewrite, PlainStringLiteral) {
  EXPECT_EQ(as_plain_string_literal("abc"), "\"abc\"");
  EXPECT_EQ(as_plain_string_literal(""), "\"\"");
  EXPECT_EQ(as_plain_string_literal("é #'"), "\"é #'\"");
  // Each of these would need an escape: `$` starts an interpolation, a quote ends the literal, a
  // backslash starts an escape, and line breaks would split it. The helper gives no result instead
  // of escaping.
  for (std::string_view bad : {"a$b", "a\"b", "a\\b", "a\nb", "a\rb"})
    EXPECT_EQ(as_plain_string_literal(bad), std::nullopt) << bad;
}

TEST(Rewrite, NodeTextIsOneLineOrNone) {
  // The line break counts both between arguments and inside a string literal, while a block
  // comment on the same line is kept in the text.
  Snippet snippet("f(a #= c =#, b)\ng(a,\n  b)\nh(\"x\ny\")\n");
  EXPECT_EQ(node_text(snippet.node(SyntaxKind::CALL_EXPR, "f(a #= c =#, b)")), "f(a #= c =#, b)");
  EXPECT_EQ(node_text(snippet.node(SyntaxKind::CALL_EXPR, "g(a,\n  b)")), std::nullopt);
  EXPECT_EQ(node_text(snippet.node(SyntaxKind::CALL_EXPR, "h(\"x\ny\")")), std::nullopt);
}

// The kept ranges of the named argument nodes, in the order given.
std::vector<KeptRange> kept(const Snippet& snippet, std::initializer_list<const char*> args) {
  std::vector<KeptRange> ranges;
  for (const char* arg : args) {
    syntax::SyntaxNode node = snippet.node(SyntaxKind::ARG, arg);
    // ADD_FAILURE does not stop the test; the missing argument just adds no range, so the caller
    // goes on with a shorter list.
    if (!node)
      ADD_FAILURE() << "no argument " << arg;
    else
      ranges.push_back({node.range().start, node.range().end});
  }
  return ranges;
}

TEST(Rewrite, HasCommentOutside) {
  struct Case {
    const char* call;
    std::initializer_list<const char*> kept;
    bool expected;
  };
  const Case cases[] = {
      {"f(a, # note\n  b)", {"a", "b"}, true},
      {"f(a, b)", {"a", "b"}, false},
      // A comment inside a kept node stays.
      {"f(a, g(b #= c =#))", {"a", "g(b #= c =#)"}, false},
      {"f(a, #= c =# b)", {"a", "b"}, true},
      // Out of order the rewrite cannot be judged.
      {"f(a, b)", {"b", "a"}, true},
      // A `#` in a dropped string counts too.
      {"f(\"#\", b)", {"b"}, true},
      {"f(a, b) # after", {"a", "b"}, false},
      {"f(a, b)", {}, false},
      {"f(a, b #= c =#)", {}, true},
  };
  for (const Case& c : cases) {
    Snippet snippet(std::string(c.call) + "\n");
    syntax::SyntaxNode call = snippet.node(SyntaxKind::CALL_EXPR, c.call);
    // The row with a comment after the call has no call node of that full text, so the lookup
    // fails and the first statement is used instead. The comment lies behind that node and must
    // not count.
    if (!call) call = snippet.parsed.root.first_child();
    std::vector<KeptRange> ranges = kept(snippet, c.kept);
    EXPECT_EQ(has_comment_outside(call, ranges), c.expected) << c.call;
  }
}

TEST(Rewrite, KeptRangesAtOrBeyondTheNodeEdges) {
  Snippet snippet("x = f(a, # c\n b)\n");
  syntax::SyntaxNode call = snippet.node(SyntaxKind::CALL_EXPR, "f(a, # c\n b)");
  ASSERT_TRUE(call);
  syntax::TextRange range = call.range();
  // The call spans 4 to 16. Keeping exactly that range keeps the comment too, so nothing is lost.
  const KeptRange whole[] = {{range.start, range.end}};
  EXPECT_FALSE(has_comment_outside(call, whole));
  const KeptRange before[] = {{0, 1}};
  EXPECT_TRUE(has_comment_outside(call, before));
  // The range 4 to 17 contains the comment but runs one byte past the node, so the answer is yes,
  // as for a range that lies before the node.
  const KeptRange after[] = {{range.start, range.end + 1}};
  EXPECT_TRUE(has_comment_outside(call, after));
}

// The searches may look at many bytes at once; every position and length
// must still answer as a byte-by-byte search would.
TEST(Rewrite, ScansAgreeWithAByteScanAtEveryPosition) {
  for (size_t length = 1; length <= 40; ++length) {
    // The round with `at` equal to `length` places no mark and checks that a search without a hit
    // says so.
    for (size_t at = 0; at <= length; ++at) {
      std::string content(length, 'a');
      if (at < length) content[at] = '#';
      Snippet snippet("\"" + content + "\"\n");
      syntax::SyntaxNode literal = snippet.node(SyntaxKind::STRING_LITERAL, "\"" + content + "\"");
      ASSERT_TRUE(literal) << content;
      // With nothing kept, the whole literal is searched. The opening quote shifts the mark to
      // offset `at` + 1 in the node.
      EXPECT_EQ(has_comment_outside(literal, {}), at < length) << content;
      std::string lines = content;
      if (at < length) lines[at] = '\n';
      Snippet spanning("\"" + lines + "\"\n");
      EXPECT_EQ(node_text(spanning.node(SyntaxKind::STRING_LITERAL, "\"" + lines + "\"")).has_value(), at == length)
          << lines;
    }
  }
}

}  // namespace
}  // namespace quelm::linter::rules::rewrite
