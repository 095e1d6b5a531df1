/*
 * Exercises the parser's shared machinery at two levels. The first tests lex a text, wrap text,
 * tokens and an error list in a ParseInput and drive a Parser by hand, or build event fragments
 * directly. The later ones generate long or deeply nested sources and run them through
 * parse_source, checking that the text survives, that errors are the expected ones and that the
 * work does not explode with depth.
 */
#include <string>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "compact_form.hpp"
#include "syntax/grammar/grammar.hpp"
#include "syntax/grammar/top_level.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::syntax::grammar;

TEST(ParserCore, ProgressGuardStopsANonAdvancingLoop) {
  std::string text = "a b c";
  std::vector<LexToken> tokens = lex(text);
  std::vector<ParseError> errors;
  ParseInput input(text, tokens, errors);
  Parser parser(input);
  // With this peek counted as one, the loop below adds MAX_PEEKS - 1 more and uses up the budget
  // exactly, so the next peek is the one that throws.
  parser.record_peek(2);  // raises the high-water mark: the first of the budget
  // Looking back at lower positions counts against the same budget.
  for (uint32_t i = 1; i < Parser::MAX_PEEKS; ++i) parser.record_peek(i % 2);
  try {
    parser.record_peek(0);
    FAIL() << "expected the guard to stop";
  } catch (const InvariantError& error) {
    // The message names token 2, the high-water mark, and not position 0, where the last peek was
    // made.
    EXPECT_STREQ(error.what(),
                 "parser exceeded 15000000 peeks without advancing past token 2 \u2014 non-advancing loop");
  }
  // A peek beyond the mark resets the budget.
  parser.record_peek(3);
  // A second peek at the mark counts against the budget again; it passes only because the count
  // was reset by the peek before it.
  parser.record_peek(3);
}

TEST(ParserCore, PeeksOverAnEmptyText) {
  std::string text;
  std::vector<LexToken> tokens = lex(text);
  std::vector<ParseError> errors;
  ParseInput input(text, tokens, errors);
  Parser parser(input);
  // With nothing to skip or find, the search returns the position it was given, and token_at
  // answers null at the end of the tokens.
  EXPECT_EQ(parser.next_non_trivia(0), 0u);
  EXPECT_EQ(parser.token_at(0), nullptr);
}

TEST(ParserCore, NextNonTriviaAndWhitespace) {
  // Going from 0, next_non_trivia passes spaces, newlines and the comment to reach `x`, while
  // next_non_whitespace stops at the first newline, since a newline has a token kind of its own.
  std::string text = "  \n# c\n x";
  std::vector<LexToken> tokens = lex(text);
  std::vector<ParseError> errors;
  ParseInput input(text, tokens, errors);
  Parser parser(input);
  Pos x = parser.next_non_trivia(0);
  ASSERT_LT(x, tokens.size());
  EXPECT_EQ(tokens[x].text(text), "x");
  EXPECT_EQ(tokens[parser.next_non_whitespace(0)].kind, TokenKind::NEWLINE);
}

TEST(ParserCore, FragmentBuilders) {
  // Without a fragment, the operator's token 7 becomes one itself: range 7..8 and a single event
  // that stands for both the OPERATOR_ATOM node and its token.
  Fragment atom = fragment_or_operator_atom(std::nullopt, 7);
  EXPECT_EQ(atom.start, 7u);
  EXPECT_EQ(atom.end, 8u);
  ASSERT_EQ(atom.events.size(), 1u);
  EXPECT_EQ(atom.events[0].tag, Event::TokenNode);
  EXPECT_EQ(atom.events[0].kind, SyntaxKind::OPERATOR_ATOM);
  EXPECT_EQ(atom.events[0].token, 7u);

  // An empty range still yields a node: two events, the first of kind ERROR, and no token between
  // them.
  Fragment empty = error_range_fragment(5, 5);
  ASSERT_EQ(empty.events.size(), 2u);
  EXPECT_EQ(empty.events[0].kind, SyntaxKind::ERROR);

  std::vector<ParseError> errors{{"a", 0, 1, 1}, {"b", 0, 1, 2}};
  std::string text = "x";
  std::vector<LexToken> tokens = lex(text);
  ParseInput input(text, tokens, errors);
  Parser parser(input);
  // The parser cuts the caller's own vector, which is why the sizes are read from `errors`. A
  // length above the current count must leave the list as it is.
  parser.truncate_errors(5);
  EXPECT_EQ(errors.size(), 2u);  // both kept: equal ranges, different kinds
  parser.truncate_errors(1);
  EXPECT_EQ(errors.size(), 1u);
}

TEST(ParserCore, IdentifierLikeNodes) {
  // ERROR[OPERATOR_ATOM[*]] with a token before the atom, and ERROR[NAME[end]].
  ParseResult starred = parse_source("*x");
  SyntaxNode unary = starred.root.first_child();
  ASSERT_EQ(unary.kind(), SyntaxKind::UNARY_EXPR);
  SyntaxNode error = unary.first_child();
  ASSERT_EQ(error.kind(), SyntaxKind::ERROR);
  // The ERROR wrapper does not hide the operator inside it, whereas the whole unary expression
  // does not count as a name.
  EXPECT_TRUE(is_identifier_like(error));
  EXPECT_TRUE(is_identifier_like(unary.last_child()));  // NAME
  EXPECT_FALSE(is_identifier_like(unary));
}

TEST(ParserCore, EventBuffersGrowAtBothEnds) {
  Fragment fragment;
  for (uint32_t i = 0; i < 1000; ++i) {
    // Each round adds at both ends, so the starts pile up in front and the tokens must keep their
    // order behind them: token i ends at index 1000 + i, however often the buffer grew.
    push_token(fragment.events, i);
    fragment.events.push_front({Event::Start, SyntaxKind::BINARY_EXPR, 0});
  }
  ASSERT_EQ(fragment.events.size(), 2000u);
  for (uint32_t i = 0; i < 1000; ++i) {
    EXPECT_EQ(fragment.events[i].tag, Event::Start);
    EXPECT_EQ(fragment.events[1000 + i].token, i);
  }
}

namespace {

// head, then `piece` count times, then tail.
std::string repeat(std::string_view head, std::string_view piece, size_t count, std::string_view tail = "") {
  std::string out(head);
  // The final length is known, so the string is allocated once even for 100,000 pieces.
  out.reserve(head.size() + piece.size() * count + tail.size());
  for (size_t i = 0; i < count; ++i) out += piece;
  out += tail;
  return out;
}

// Counts how many nodes of `kind` follow one another through first children, starting at the
// root's first child. For `a - a - a` the outer BINARY_EXPR holds the inner one first, which gives
// 2: one level per operator in a left-grouped chain.
size_t depth_of_first_chain(const SyntaxNode& root, SyntaxKind kind) {
  size_t depth = 0;
  for (SyntaxNode node = root.first_child(); node && node.kind() == kind; node = node.first_child()) ++depth;
  return depth;
}

}  // namespace

TEST(ParserCore, LongLeftChainsStayLinear) {
  // 10,000 terms: built without copying the left side at every step.
  std::string chain = repeat("a", " - a", 9999);
  ParseResult minus = parse_source(chain);
  // The tree is 9,999 levels deep yet has no error: operators chained to the left do not count
  // toward the nesting limit of 1000.
  EXPECT_TRUE(minus.errors.empty());
  EXPECT_EQ(minus.root.text(), chain);
  EXPECT_EQ(depth_of_first_chain(minus.root, SyntaxKind::BINARY_EXPR), 9999u);

  std::string pipeline = repeat("x", " |> f", 5000);
  ParseResult piped = parse_source(pipeline);
  EXPECT_TRUE(piped.errors.empty());
  EXPECT_EQ(depth_of_first_chain(piped.root, SyntaxKind::BINARY_EXPR), 5000u);

  std::string calls = repeat("f", "(x)", 5000);
  ParseResult called = parse_source(calls);
  EXPECT_TRUE(called.errors.empty());
  EXPECT_EQ(depth_of_first_chain(called.root, SyntaxKind::CALL_EXPR), 5000u);
}

TEST(ParserCore, DeepNestingIsCutShortAndLossless) {
  // Each case nests by another route: right-grouped assignment and arrow, parentheses, brackets,
  // call arguments and prefix operators. All go past 1000 levels, so each must meet the limit.
  struct Case {
    std::string text;
  } cases[] = {
      {repeat("", "a = ", 100000, "a")},
      {repeat("", "a => ", 100000, "a")},
      {repeat("", "(", 100000, "x") + std::string(100000, ')')},
      {repeat("", "[", 2000, "x") + std::string(2000, ']')},
      {repeat("", "f(", 2000, "x") + std::string(2000, ')')},
      {repeat("", "- ", 100000, "x")},
  };
  for (const Case& c : cases) {
    ParseResult result = parse_source(c.text);
    EXPECT_EQ(result.root.text(), c.text);
    ASSERT_FALSE(result.errors.empty());
    // Only the first error is pinned down; cutting the parse short may bring others after it.
    EXPECT_EQ(result.errors[0].kind, raw_error_kind(ParseErrorKind::NestingTooDeep));
    EXPECT_EQ(result.errors[0].message, "expression nested more than 1000 levels deep");
  }
  // Real nesting well below the limit parses cleanly.
  std::string nested = repeat("", "(", 500, "x") + std::string(500, ')');
  EXPECT_TRUE(parse_source(nested).errors.empty());
}

// Calls and tuples parse their first element on trial and then again as a
// list; nested 30 deep this must finish at once, the error inside reported once.
TEST(ParserCore, NestedFirstElementsOfCallsAndTuples) {
  struct Case {
    std::string_view open, close;
    // Byte offset of the `*`: 30 times the length of `open`, so 60 for `f(` and 90 for `g((`.
    uint32_t error_start;
  } cases[] = {
      {"f(", ")", 60}, {"(", ", 1)", 30}, {"f(", ", 1)", 60}, {"(", "; 1)", 30}, {"g((", ",),)", 90},
  };
  for (const Case& c : cases) {
    // The invalid `*x` sits inside the first element at every level. If each level parsed that
    // element twice from scratch, the innermost would be parsed 2^30 times.
    std::string source = repeat("", c.open, 30, "*x");
    for (int i = 0; i < 30; ++i) source += c.close;
    ParseResult result = parse_source(source);
    EXPECT_EQ(result.root.text(), source);
    // The whole error list is compared, so an error left over from a trial parse would show up as
    // a second entry.
    EXPECT_EQ(compact_errors(result.errors), "InvalidPrefixOperator@" + std::to_string(c.error_start) + ".." +
                                                 std::to_string(c.error_start + 1) +
                                                 " invalid operator in prefix position")
        << source;
  }
}
