/*
 * Checks how operators group, first through whole parses and then through the functions that steer
 * them. A table of sources with expected trees and errors goes through check_grammar and shows
 * associativity, precedence, chains and recovery from a missing operand. The binding power test
 * pins the number pairs that account for many of those shapes. The last test builds small parsers
 * with Lexed and asks at given token positions whether an operator is found, is split from its
 * operand by a space, or is a word.
 */
#include <gtest/gtest.h>

#include "grammar_check.hpp"
#include "syntax/grammar/grammar.hpp"

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::syntax::grammar;

namespace {

// Runs of `+` or `*` share one flat BINARY_EXPR, as in `a * b * c`, while `-`, `.+` and the mix `a
// - b + c` nest to the left. Two or more comparisons form a COMPARISON_EXPR; the word `in` stays
// out of such a chain but `∈` joins it. In `a:b:c:d` the range node holds three parts and `d` goes
// into an outer BINARY_EXPR. Error ranges count bytes: `√` takes three, hence 4..7 in the `(&x)`
// case. That literal is split before `2`, a hex digit that would otherwise extend the `\x9A`
// escape.
const GrammarCase PRECEDENCE_CASES[] = {
    {"a = b = c", R"~(ASSIGNMENT_EXPR[NAME["a"] " " "=" " " ASSIGNMENT_EXPR[NAME["b"] " " "=" " " NAME["c"]]])~", ""},
    {"a += 1", R"~(ASSIGNMENT_EXPR[NAME["a"] " " "+=" " " LITERAL["1"]])~", ""},
    {"a := 1", R"~(BINARY_EXPR[NAME["a"] " " ":=" " " LITERAL["1"]])~", ""},
    {"a ~ b", R"~(BINARY_EXPR[NAME["a"] " " "~" " " NAME["b"]])~", ""},
    {"a || b || c", R"~(BINARY_EXPR[NAME["a"] " " "||" " " BINARY_EXPR[NAME["b"] " " "||" " " NAME["c"]]])~", ""},
    {"a => b => c", R"~(BINARY_EXPR[NAME["a"] " " "=>" " " BINARY_EXPR[NAME["b"] " " "=>" " " NAME["c"]]])~", ""},
    {"a |> f |> g", R"~(BINARY_EXPR[BINARY_EXPR[NAME["a"] " " "|>" " " NAME["f"]] " " "|>" " " NAME["g"]])~", ""},
    {"f <| g <| x", R"~(BINARY_EXPR[NAME["f"] " " "<|" " " BINARY_EXPR[NAME["g"] " " "<|" " " NAME["x"]]])~", ""},
    {"a + b * c + d",
     R"~(BINARY_EXPR[NAME["a"] " " "+" " " BINARY_EXPR[NAME["b"] " " "*" " " NAME["c"]] " " "+" " " NAME["d"]])~", ""},
    {"a * b * c", R"~(BINARY_EXPR[NAME["a"] " " "*" " " NAME["b"] " " "*" " " NAME["c"]])~", ""},
    {"a - b + c", R"~(BINARY_EXPR[BINARY_EXPR[NAME["a"] " " "-" " " NAME["b"]] " " "+" " " NAME["c"]])~", ""},
    {"a - b - c", R"~(BINARY_EXPR[BINARY_EXPR[NAME["a"] " " "-" " " NAME["b"]] " " "-" " " NAME["c"]])~", ""},
    {"a .+ b .+ c", R"~(BINARY_EXPR[BINARY_EXPR[NAME["a"] " " ".+" " " NAME["b"]] " " ".+" " " NAME["c"]])~", ""},
    {"2^3^4", R"~(BINARY_EXPR[LITERAL["2"] "^" BINARY_EXPR[LITERAL["3"] "^" LITERAL["4"]]])~", ""},
    {"-2^2", R"~(UNARY_EXPR["-" BINARY_EXPR[LITERAL["2"] "^" LITERAL["2"]]])~", ""},
    {"-a*b", R"~(BINARY_EXPR[UNARY_EXPR["-" NAME["a"]] "*" NAME["b"]])~", ""},
    {"a < b < c", R"~(COMPARISON_EXPR[NAME["a"] " " "<" " " NAME["b"] " " "<" " " NAME["c"]])~", ""},
    {"a < b", R"~(BINARY_EXPR[NAME["a"] " " "<" " " NAME["b"]])~", ""},
    {"a == b < c != d",
     R"~(COMPARISON_EXPR[NAME["a"] " " "==" " " NAME["b"] " " "<" " " NAME["c"] " " "!=" " " NAME["d"]])~", ""},
    {"x in xs", R"~(BINARY_EXPR[NAME["x"] " " "in" " " NAME["xs"]])~", ""},
    {"x isa T", R"~(BINARY_EXPR[NAME["x"] " " "isa" " " NAME["T"]])~", ""},
    {"a < b in c", R"~(BINARY_EXPR[BINARY_EXPR[NAME["a"] " " "<" " " NAME["b"]] " " "in" " " NAME["c"]])~", ""},
    {"a < b \xE2\x88\x88 c", R"~(COMPARISON_EXPR[NAME["a"] " " "<" " " NAME["b"] " " "∈" " " NAME["c"]])~", ""},
    {"1:n", R"~(BINARY_EXPR[LITERAL["1"] ":" NAME["n"]])~", ""},
    {"1:2:n", R"~(RANGE_EXPR[LITERAL["1"] ":" LITERAL["2"] ":" NAME["n"]])~", ""},
    {"a:b:c:d", R"~(BINARY_EXPR[RANGE_EXPR[NAME["a"] ":" NAME["b"] ":" NAME["c"]] ":" NAME["d"]])~", ""},
    {"1:\n", R"~(BINARY_EXPR[LITERAL["1"] ":"] "\n")~", "37@1..2 expected right-hand side for operator"},
    {"a :< b", R"~(BINARY_EXPR[NAME["a"] " " ":" "<" " " NAME["b"]])~", "49@2..2 invalid operator"},
    {"x::T where T", R"~(TYPE_ANNOTATION[NAME["x"] "::" WHERE_EXPR[NAME["T"] " " "where" " " NAME["T"]]])~", ""},
    {"a.b.c", R"~(BINARY_EXPR[BINARY_EXPR[NAME["a"] "." NAME["b"]] "." NAME["c"]])~", ""},
    {"a.b(c)", R"~(CALL_EXPR[BINARY_EXPR[NAME["a"] "." NAME["b"]] ARG_LIST["(" ARG[NAME["c"]] ")"]])~", ""},
    {"a.end", R"~(BINARY_EXPR[NAME["a"] "." NAME["end"]])~", ""},
    {"a .b", R"~(BINARY_EXPR[NAME["a"] " " "." NAME["b"]])~", "4@3..3 whitespace before `.`"},
    {"(x) -> x", R"~(ARROW_EXPR[TUPLE_EXPR["(" NAME["x"] ")"] " " "->" " " NAME["x"]])~", ""},
    {"(x, y) -> x", R"~(ARROW_EXPR[TUPLE_EXPR["(" ARG[NAME["x"]] "," " " ARG[NAME["y"]] ")"] " " "->" " " NAME["x"]])~",
     ""},
    {"a -> b = c", R"~(ARROW_EXPR[NAME["a"] " " "->" " " ASSIGNMENT_EXPR[NAME["b"] " " "=" " " NAME["c"]]])~", ""},
    {"a +\nb", R"~(BINARY_EXPR[NAME["a"] " " "+" "\n" NAME["b"]])~", ""},
    {"a\n+ b", R"~(NAME["a"] "\n" UNARY_EXPR["+" " " NAME["b"]])~", ""},
    {"(a\n+ b)", R"~(PAREN_EXPR["(" BINARY_EXPR[NAME["a"] "\n" "+" " " NAME["b"]] ")"])~", ""},
    // A comment stops the search for the next operator, even in brackets.
    {"(a # c\n+ b)", R"~(BINARY_EXPR[PAREN_EXPR["(" NAME["a"] " " "# c" "\n"] "+" " " NAME["b"]] ERROR[")"])~",
     "41@0..1 unclosed `(`; 28@10..11 trailing tokens after statement"},
    {"(a - )", R"~(PAREN_EXPR["(" BINARY_EXPR[NAME["a"] " " "-" " "] ")"])~",
     "37@3..4 expected right-hand side for operator"},
    {"(a + )", R"~(PAREN_EXPR["(" BINARY_EXPR[NAME["a"] " " "+"] " " ")"])~",
     "37@3..4 expected right-hand side for operator"},
    {"(a + b + )", R"~(PAREN_EXPR["(" BINARY_EXPR[NAME["a"] " " "+" " " NAME["b"] " " "+"] " " ")"])~",
     "37@7..8 expected right-hand side for operator"},
    {"x in", R"~(ERROR["x" " " "in"])~", "37@2..4 expected right-hand side for operator"},
    {"2x^2", R"~(JUXTAPOSE_EXPR[LITERAL["2"] BINARY_EXPR[NAME["x"] "^" LITERAL["2"]]])~", ""},
    {"2x*y", R"~(BINARY_EXPR[JUXTAPOSE_EXPR[LITERAL["2"] NAME["x"]] "*" NAME["y"]])~", ""},
    // A radical joins a name, also through parentheses, but not `&x`.
    {"x\xE2\x88\x9Ay", R"~(JUXTAPOSE_EXPR[NAME["x"] UNARY_EXPR["√" NAME["y"]]])~", ""},
    {"(x)\xE2\x88\x9Ay", R"~(JUXTAPOSE_EXPR[PAREN_EXPR["(" NAME["x"] ")"] UNARY_EXPR["√" NAME["y"]]])~", ""},
    {"(&x)\xE2\x88\x9A"
     "2",
     R"~(PAREN_EXPR["(" UNARY_EXPR["&" NAME["x"]] ")"] ERROR["√" "2"])~", "28@4..7 trailing tokens after statement"},
    {"a, b = 1, 2",
     R"~(ASSIGNMENT_EXPR[BARE_TUPLE_EXPR[NAME["a"] "," " " NAME["b"]] " " "=" " " BARE_TUPLE_EXPR[LITERAL["1"] "," " " LITERAL["2"]]])~",
     ""},
    {"a ? b : c", R"~(TERNARY_EXPR[NAME["a"] " " "?" " " NAME["b"] " " ":" " " NAME["c"]])~", ""},
    {"a || b ? c : d",
     R"~(TERNARY_EXPR[BINARY_EXPR[NAME["a"] " " "||" " " NAME["b"]] " " "?" " " NAME["c"] " " ":" " " NAME["d"]])~",
     ""},
};

}  // namespace

TEST(Precedence, Shapes) {
  for (const GrammarCase& c : PRECEDENCE_CASES) check_grammar(c);
}

TEST(BindingPowers, Table) {
  // The numbers compete for the operand between two operators. In `a - b - c` the `b` is pulled
  // with 21 from the left and 20 from the right, so the first `-` gets it and the tree nests to
  // the left. In `2^3^4` the `3` is pulled with 33 and 34, so the second `^` gets it. ARROW is
  // lopsided: 35 holds its parameters tightly, while 1 lets the body take in a whole assignment,
  // as in `a -> b = c`.
  struct Case {
    TokenKind kind;
    uint8_t left, right;
  } cases[] = {
      {TokenKind::MINUS, 20, 21},   {TokenKind::CARET, 34, 33},      {TokenKind::FAT_ARROW, 4, 3},
      {TokenKind::PIPE_GT, 13, 14}, {TokenKind::PIPE_LT, 12, 11},    {TokenKind::COLON, 14, 15},
      {TokenKind::DOT_DOT, 14, 15}, {TokenKind::COLON_COLON, 36, 37}, {TokenKind::DOT, 40, 41},
      {TokenKind::ARROW, 35, 1},    {TokenKind::DOLLAR, 20, 21},     {TokenKind::COLON_EQ, 2, 1},
  };
  for (const Case& c : cases) {
    auto power = binary_binding_power(c.kind);
    // Must stop the test on a missing entry, since the checks below dereference `power`.
    ASSERT_TRUE(power) << token_kind_name(c.kind);
    EXPECT_EQ(power->left, c.left) << token_kind_name(c.kind);
    EXPECT_EQ(power->right, c.right) << token_kind_name(c.kind);
  }
  // `+=` and `where` count as infix operators yet have no pair of binding powers, so a true
  // is_infix_operator does not promise a result from binary_binding_power. `:=` has a pair and is
  // no assignment, which fits its BINARY_EXPR in the cases above.
  EXPECT_FALSE(binary_binding_power(TokenKind::PLUS_EQ));
  EXPECT_TRUE(is_infix_operator(TokenKind::PLUS_EQ));
  EXPECT_TRUE(is_assignment_operator(TokenKind::PLUS_EQ));
  EXPECT_TRUE(is_infix_operator(TokenKind::WHERE_KW));
  EXPECT_FALSE(binary_binding_power(TokenKind::WHERE_KW));
  EXPECT_FALSE(is_assignment_operator(TokenKind::WHERE_KW));
  EXPECT_FALSE(is_assignment_operator(TokenKind::COLON_EQ));
  EXPECT_TRUE(is_colon_quote_operator(TokenKind::DOLLAR));
  EXPECT_TRUE(is_colon_quote_operator(TokenKind::UNICODE_RADICAL));
}

namespace {

// A parser over the lexed text, for the token-level tests.
struct Lexed {
  // The order of the members matters: `tokens` is lexed from `text`, and `errors`, though absent
  // from the initializer list, is built empty in its place here before `input` receives it.
  std::string text;
  std::vector<LexToken> tokens;
  std::vector<ParseError> errors;
  ParseInput input;
  Parser parser;
  explicit Lexed(std::string source)
      : text(std::move(source)), tokens(lex(text)), input(text, tokens, errors), parser(input) {}
};

}  // namespace

TEST(BindingPowers, PeeksAndSplits) {
  // Across newlines a comment line stops the search.
  Lexed comment("a\n# c\n+ b");
  // Position 1 is the token right after `a`. The last argument allows the search to cross a
  // newline; with false, the same `+` on the next line is not found below.
  EXPECT_FALSE(peek_infix_operator(comment.parser, 1, true));
  Lexed across("a\n  + b");
  auto found = peek_infix_operator(across.parser, 1, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, TokenKind::PLUS);
  EXPECT_FALSE(peek_infix_operator(across.parser, 1, false));

  Lexed touching("a +b");  // a ws + b
  // The two positions are where the gap before the operator starts and where the operator itself
  // stands. A split needs a space before the operator and none after it: `a +b` has that, `a + b`
  // does not. In `a+b` there is no gap, so both positions are 1.
  EXPECT_TRUE(space_splits_operator(touching.parser, 1, 2));
  Lexed spaced("a + b");
  EXPECT_FALSE(space_splits_operator(spaced.parser, 1, 2));
  Lexed glued("a+b");
  EXPECT_FALSE(space_splits_operator(glued.parser, 1, 1));
  // A suffixed operator does not split, although its operand touches it. The literal is cut before
  // `b`, a hex digit that would otherwise become part of the `\x81` escape.
  Lexed suffixed("a +\xE2\x82\x81" "b");  // +₁
  EXPECT_FALSE(space_splits_operator(suffixed.parser, 1, 2));

  // Spaces are tokens too, so the words sit at 0, 2, 4 and 6. `is` and `inn` show that the whole
  // word must match, not a prefix.
  Lexed words("in isa is inn");
  EXPECT_TRUE(is_word_operator(words.parser, 0));
  EXPECT_TRUE(is_word_operator(words.parser, 2));
  EXPECT_FALSE(is_word_operator(words.parser, 4));
  EXPECT_FALSE(is_word_operator(words.parser, 6));
}
