/*
 * Parses short sources and checks what the hugging helpers answer about the resulting expression.
 * Three tables pair a source with a yes-or-no answer, and one test loops over each, printing the
 * source that fails; a last test looks at the parts of a split pair. The helpers take only a
 * syntax node, so no arena or format context is set up.
 */
#include "formatter/rules/hugging.hpp"

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

// The expression of a one-line source, with its tree kept alive.
struct Parsed {
  syntax::ParseResult result;
  syntax::SyntaxNode expression;
};

// The expression is filled in second because it is the first child node of the root already stored
// in `result`. A source holding several statements would have only its first one examined.
Parsed parse_expression(const char* source) {
  Parsed parsed{syntax::parse_source(source), {}};
  parsed.expression = parsed.result.root.first_child();
  return parsed;
}

struct Answer {
  const char* source;
  bool expected;
};

// clang-format off
const Answer DELIMITED[] = {
    {"(1, 2)",             true},
    {"[1, 2]",             true},
    {"[a b; c d]",         true},
    {"[x for x in y]",     true},
    {"{x for x in y}",     true},
    {"f(x)",               true},
    {"x[1]",               true},
    {"T{A}",               true},
    {"{a, b}",             true},
    {"(x for x in y)",     true},
    {"(a)",                false},
    {"T[x for x in y]",    false},
    {"Int[1, 2]",          true},   // an index, as the parser reads it
    {"{a b}",              false},
    {"f.(x)",              false},
    {"a + b",              false},
    {"x",                  false},
};

// The far right end decides: `a => b => [1, 2]` passes through two pairs to reach a vector, while
// `[1] => a` ends in a plain name. A line break after the operator does not matter, but a comment
// there ends the chain.
const Answer PAIR_CHAINS_END_DELIMITED[] = {
    {"a => [1, 2]",        true},
    {"a => b => [1, 2]",   true},
    {"a .=> f(x)",         true},
    {"a => b .=> T{A}",    true},
    {"a =>\n  b => [1]",    true},
    {"a => b",             false},
    {"a => (b)",           false},
    {"a => b => c",        false},
    {"[1] => a",           false},
    {"a => #= c =# [1]",   false},
    {"a = [1]",            false},
    {"a + [1]",            false},
};

// What counts is the end of the expression, so `x - 1` qualifies and `a[1]`, which ends in a
// bracket, does not. Hexadecimal counts as an integer here; binary and octal do not.
const Answer INTEGER_ENDINGS[] = {
    {"2",                  true},
    {"0x1",                true},
    {"x - 1",              true},
    {"-1",                 true},
    {"2.0",                false},
    {"1f0",                false},
    {"0b1",                false},
    {"0o7",                false},
    {"a[1]",               false},
    {"x",                  false},
};
// clang-format on

TEST(Hugging, TellsDelimitedConstructs) {
  // The temporary `Parsed` lives until the end of the full expression, so the tree outlasts the
  // call.
  for (const Answer& answer : DELIMITED)
    EXPECT_EQ(is_delimited(parse_expression(answer.source).expression), answer.expected) << answer.source;
}

TEST(Hugging, FollowsPairChainsToTheirLastRightSide) {
  for (const Answer& answer : PAIR_CHAINS_END_DELIMITED)
    EXPECT_EQ(pair_chain_ends_delimited(parse_expression(answer.source).expression), answer.expected) << answer.source;
}

TEST(Hugging, TellsIntegerEndings) {
  for (const Answer& answer : INTEGER_ENDINGS)
    EXPECT_EQ(ends_with_integer_literal(parse_expression(answer.source).expression), answer.expected) << answer.source;
}

TEST(Hugging, SplitsAPairIntoItsSides) {
  // The dotted operator must come back whole, and the line break after it must not prevent the
  // split.
  Parsed parsed = parse_expression("key .=>\n  value");
  std::optional<PairSplit> pair = split_pair(parsed.expression);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->op, ".=>");
  EXPECT_EQ(pair->left.text(), "key");
  EXPECT_EQ(pair->right.text(), "value");
  // A comment, another operator, or no BINARY_EXPR at all is no pair.
  for (const char* source : {"a #= c =# => b", "a => #= c =# b", "a + b", "f(a => b)", "a = b"})
    EXPECT_FALSE(split_pair(parse_expression(source).expression)) << source;
}

}  // namespace
}  // namespace quelm::format
