/*
 * Checks how a call's arguments are split into positional and keyword lists, which type a literal
 * expression gets and whether a written type name fits it, and when a source range is covered by
 * recorded macro or quote ranges. Where syntax is needed, a source is parsed into a Snippet and
 * the node is looked up by its exact text before it goes to the function under test. Node lists
 * are turned into strings first, so a failed comparison prints readable text. A failed ASSERT ends
 * its whole test, so the table rows after it do not run.
 */
#include "linter/rules/call_arguments.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "linter/dynamic_code_facts.hpp"
#include "snippet.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using testing::Snippet;

// A keyword reads "name" without a value and "name=value" with one.
struct ArgumentsCase {
  const char* source;
  const char* call;  // the text of the call node
  std::vector<std::string> positional;
  std::vector<std::string> keywords;
  // The flags default to false, so a row lists them only up to the last one it sets: `f(; kw...)`
  // writes `false, true` to reach keywords_incomplete.
  bool positional_incomplete = false;
  bool keywords_incomplete = false;
  bool has_do_block = false;
};

std::vector<std::string> texts(const std::vector<syntax::Expr>& exprs) {
  std::vector<std::string> out;
  for (const syntax::Expr& expr : exprs) out.push_back(expr.syntax().text());
  return out;
}

// Name and value are joined without the source's spacing, so `d = 1` comes out as "d=1".
std::vector<std::string> texts(const std::vector<KeywordArgument>& keywords) {
  std::vector<std::string> out;
  for (const KeywordArgument& keyword : keywords) {
    std::string text(keyword.name.text());
    if (keyword.value) {
      text += '=';
      text += keyword.value->syntax().text();
    }
    out.push_back(text);
  }
  return out;
}

// Tries a plain call first and a dot call second; the result is a null node when neither kind has
// exactly this text, which the caller must check.
syntax::SyntaxNode call_node(const Snippet& snippet, const char* text) {
  syntax::SyntaxNode call = snippet.node(SyntaxKind::CALL_EXPR, text);
  return call ? call : snippet.node(SyntaxKind::DOT_CALL_EXPR, text);
}

TEST(CallArguments, Collect) {
  // A splat adds no entry to its list but marks that list incomplete: `f(a, xs...)` gives {"a"}
  // and positional_incomplete. In `f(; :a => 1, b)` the pair is dropped with the same kind of
  // mark, while `b` is still listed.
  const ArgumentsCase cases[] = {
      {"f(a, b; c, d = 1)\n", "f(a, b; c, d = 1)", {"a", "b"}, {"c", "d=1"}},
      // Keywords before the semicolon join the same list, in source order.
      {"f(a, k = 2; m = 3)\n", "f(a, k = 2; m = 3)", {"a"}, {"k=2", "m=3"}},
      {"f()\n", "f()", {}, {}},
      {"f(xs...)\n", "f(xs...)", {}, {}, true},
      {"f(a, xs...)\n", "f(a, xs...)", {"a"}, {}, true},
      {"f(; kw...)\n", "f(; kw...)", {}, {}, false, true},
      // After the semicolon only a plain name passes itself.
      {"f(; a.b)\n", "f(; a.b)", {}, {}, false, true},
      {"f(; :a => 1, b)\n", "f(; :a => 1, b)", {}, {"b"}, false, true},
      {"f(x) do y\n    y\nend\n", "f(x)", {"x"}, {}, false, false, true},
      {"sum(x for x in xs)\n", "sum(x for x in xs)", {"(x for x in xs)"}, {}},
      {"f(a, x for x in xs)\n", "f(a, x for x in xs)", {"a", "x for x in xs"}, {}},
      {"f.(x, y; k = 1)\n", "f.(x, y; k = 1)", {"x", "y"}, {"k=1"}},
  };
  for (const ArgumentsCase& c : cases) {
    Snippet snippet(c.source);
    syntax::SyntaxNode call = call_node(snippet, c.call);
    ASSERT_TRUE(call) << c.source;
    // In the `do` row the node passed is `f(x)`, whose text ends before `do`, so the collector has
    // to look outside that node to set has_do_block.
    CallArguments arguments = collect_call_arguments(call, syntax::child_arg_list(call));
    EXPECT_EQ(texts(arguments.positional), c.positional) << c.source;
    EXPECT_EQ(texts(arguments.keywords), c.keywords) << c.source;
    EXPECT_EQ(arguments.positional_incomplete, c.positional_incomplete) << c.source;
    EXPECT_EQ(arguments.keywords_incomplete, c.keywords_incomplete) << c.source;
    EXPECT_EQ(arguments.has_do_block, c.has_do_block) << c.source;
  }
}

// An argument the parser could not read leaves a gap: the count is no
// longer known, but what could be read is kept.
TEST(CallArguments, ErrorNodeMakesPositionalIncomplete) {
  // The lone `=` sits where the second argument belongs. It marks only the positional side; the
  // keyword list still counts as complete.
  Snippet snippet("f(a, =, b)\n");
  syntax::SyntaxNode call = snippet.node(SyntaxKind::CALL_EXPR, "f(a, =, b)");
  ASSERT_TRUE(call);
  CallArguments arguments = collect_call_arguments(call, syntax::child_arg_list(call));
  EXPECT_TRUE(arguments.positional_incomplete);
  EXPECT_FALSE(arguments.keywords_incomplete);
  EXPECT_EQ(texts(arguments.positional), (std::vector<std::string>{"a", "b"}));
}

struct LiteralCase {
  const char* source;  // one expression statement
  // Empty when no type may be inferred from the expression.
  std::optional<LiteralType> expected;
};

TEST(CallArguments, InferLiteralType) {
  using enum LiteralType;
  // 9223372036854775807 is the largest positive Int, yet 9223372036854775808 is accepted behind a
  // minus sign, so the sign must be taken into account before the range is judged. Parentheses are
  // not looked through: `(1)` has no type although `1` is an Int.
  const LiteralCase cases[] = {
      {"1", Int},
      {"1_000", Int},
      {"9223372036854775807", Int},
      {"-9223372036854775808", Int},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"170141183460469231731687303715884105728", std::nullopt},
      // Hexadecimal, octal and binary integers are unsigned.
      {"0x10", std::nullopt},
      {"0o7", std::nullopt},
      {"0b1", std::nullopt},
      {"1.5", Float64},
      {"1e3", Float64},
      {"-1.5", Float64},
      {"1.5f0", Float32},
      {"true", Bool},
      {"false", Bool},
      {"'a'", Char},
      {"\"abc\"", String},
      {"\"\"\"abc\"\"\"", String},
      {"\"a$(b)\"", std::nullopt},
      {"\"a$b\"", std::nullopt},
      {"r\"a\"", std::nullopt},
      {"b\"a\"", std::nullopt},
      {":abc", Symbol},
      {":(a + b)", std::nullopt},
      {"(1)", std::nullopt},
      {"[1]", std::nullopt},
      {"x", std::nullopt},
  };
  for (const LiteralCase& c : cases) {
    Snippet snippet(std::string(c.source) + "\n");
    std::optional<syntax::Expr> expr = syntax::child_expr(snippet.parsed.root);
    ASSERT_TRUE(expr) << c.source;
    EXPECT_EQ(infer_literal_type(*expr), c.expected) << c.source;
  }
}

TEST(CallArguments, LiteralTypeNames) {
  struct Case {
    LiteralType type;
    const char* written;
    bool expected;
  };
  using enum LiteralType;
  // Names are compared as written, so `bool` and the qualified `Base.Int` fail, and a supertype
  // such as AbstractString is no match. An Int literal fits Int, Int64 and Int32, but not Int16.
  const Case cases[] = {
      {Int, "Int", true},          {Int, "Int64", true},       {Int, "Int32", true},
      {Int, "Int16", false},       {Int, "Base.Int", false},   {Float64, "Float64", true},
      {Float64, "Float32", false}, {Float32, "Float32", true}, {String, "AbstractString", false},
      {String, "String", true},    {Bool, "bool", false},      {Symbol, "Symbol", true},
      {Char, "Char", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(literal_type_matches_type_name(c.type, c.written), c.expected)
        << literal_type_name(c.type) << " " << c.written;
}

TEST(CallArguments, RangeListsCover) {
  DynamicCodeFacts facts;
  // The second range lies inside the first, so the range with the nearest start before a query is
  // not always the one that covers it.
  facts.macro_calls = {{10, 20}, {12, 14}};
  facts.quoted = {{30, 40}};
  // Both lists are filled before this call, since it indexes the ranges present at that moment.
  index_covering_ranges(facts);
  struct Case {
    uint32_t start, end;
    bool expected;
  };
  // {12, 15} outruns the inner range 12 to 14 but fits in 10 to 20. Equal bounds count as covered,
  // while one position too many on either side, as in {9, 15} and {15, 21}, does not.
  const Case cases[] = {
      {10, 20, true}, {12, 15, true}, {9, 15, false}, {15, 21, false}, {30, 40, true}, {25, 35, false}, {20, 30, false},
  };
  for (const Case& c : cases) EXPECT_EQ(range_lists_cover(facts, c.start, c.end), c.expected) << c.start;
  // Empty facts cover nothing, not even an empty range, and may be queried without building the
  // index.
  EXPECT_FALSE(range_lists_cover(DynamicCodeFacts{}, 0, 0));
}

}  // namespace
}  // namespace quelm::linter::rules
