// What the case files cannot show of the list rules: the trailing-comma
// predicates on their own, lists nested as deep as the parser goes, and the
// size of the document of deeply hugged lists.

#include <string>

#include <gtest/gtest.h>

#include "../small_stack.hpp"
#include "formatter/format.hpp"
#include "formatter/rules/list_rules.hpp"
#include "formatter/rules/rules.hpp"
#include "syntax/kinds.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

using formatter_test::format_on_small_stack;
using syntax::SyntaxKind;

// The first node of `kind` in the tree of `source`.
syntax::SyntaxNode first_of(const syntax::ParseResult& parsed, SyntaxKind kind) {
  for (const syntax::SyntaxNode& node : parsed.root.descendants())
    if (node.kind() == kind) return node;
  return {};
}

struct Answer {
  const char* source;
  bool expected;
};

// clang-format off
const Answer FORBIDS_TRAILING_COMMA[] = {
    {"f(a, @m x)",             true},
    {"f(a, b + @m x)",         true},
    {"f(a, -@m x)",            true},
    {"f(a, return x)",         true},
    {"f(a, (x for x in y))",   true},
    {"f(a, x -> return x)",    true},
    {"f(a, @m(x))",            false},
    {"f(a, b + @m(x))",        false},
    {"f(a, x[@m x])",          false},
    {"f(a, begin @m x end)",   false},
    {"f(a, x)",                false},
    {"f()",                    false},
};

const Answer KEEPS_OPERATOR_COMMA[] = {
    {"+(x,)",                  true},
    {"==(x,)",                 true},
    {"+(x)",                   false},
    {"+(x, y,)",               false},
    {"f(x,)",                  false},
};
// clang-format on

TEST(ListRules, ForbidsACommaAfterALastArgumentThatWouldTakeItIn) {
  for (const Answer& answer : FORBIDS_TRAILING_COMMA) {
    syntax::ParseResult parsed = syntax::parse_source(answer.source);
    EXPECT_EQ(forbids_trailing_comma(first_of(parsed, SyntaxKind::ARG_LIST)), answer.expected) << answer.source;
  }
}

TEST(ListRules, KeepsTheCommaOfAnOperatorCalledWithOneArgument) {
  for (const Answer& answer : KEEPS_OPERATOR_COMMA) {
    syntax::ParseResult parsed = syntax::parse_source(answer.source);
    syntax::SyntaxNode list = first_of(parsed, SyntaxKind::ARG_LIST);
    size_t count = 0;
    bool trailing = false;
    for (const syntax::SyntaxElement& child : list.children_with_tokens()) {
      if (child.is_node()) count += 1;
      if (child.is_node() || child.kind() == SyntaxKind::COMMA) trailing = child.is_token();
    }
    EXPECT_EQ(operator_call_keeps_comma(list, count, trailing), answer.expected) << answer.source;
  }
}

struct WidthCase {
  const char* source;
  uint32_t width;
  const char* expected;
};

// A named tuple breaks as the other lists do: ";" on the opener's line, one
// item a line below it, the closer under the opener's line; a lone item hugs.
const WidthCase NAMED_TUPLES[] = {
    {"tests = (;\n    a = (;\n        x = 1,\n    )\n)\n", 92, "tests = (; a = (; x = 1))\n"},
    {"tests = (;\n    a = (;\n        x = 1,\n    )\n)\n", 40, "tests = (; a = (; x = 1))\n"},
    {"tests = (; alpha = (; x = first_value, y = second_value), b = 2)\n", 40,
     "tests = (;\n    alpha = (;\n        x = first_value,\n        y = second_value,\n    ),\n    b = 2,\n)\n"},
    {"tests = (; alpha = (; x = first_value, y = second_value))\n", 40,
     "tests = (; alpha = (;\n    x = first_value,\n    y = second_value,\n))\n"},
    {"r = (; alpha = some_function(1, 2, 3), beta = other_function(4, 5, 6), gamma = third_function(7, 8, 9))\n", 92,
     "r = (;\n    alpha = some_function(1, 2, 3),\n    beta = other_function(4, 5, 6),\n"
     "    gamma = third_function(7, 8, 9),\n)\n"},
    {"r = (; alpha = some_function(1, 2, 3), beta = other_function(4, 5, 6), gamma = third_function(7, 8, 9))\n", 40,
     "r = (;\n    alpha = some_function(1, 2, 3),\n    beta = other_function(4, 5, 6),\n"
     "    gamma = third_function(7, 8, 9),\n)\n"},
    {"kwargs = (; kwargs..., u0 = state_values(prob), p = parameter_values(prob))\n", 92,
     "kwargs = (; kwargs..., u0 = state_values(prob), p = parameter_values(prob))\n"},
    {"kwargs = (; kwargs..., u0 = state_values(prob), p = parameter_values(prob))\n", 40,
     "kwargs = (;\n    kwargs...,\n    u0 = state_values(prob),\n    p = parameter_values(prob),\n)\n"},
};

TEST(ListRules, NamedTuplesBreakAsListsDo) {
  for (const WidthCase& c : NAMED_TUPLES) {
    FormatResult formatted = format_source(c.source, FormatOptions{c.width, 4, LineEnding::Lf});
    ASSERT_TRUE(formatted) << c.source;
    EXPECT_EQ(*formatted, c.expected) << "width " << c.width << ": " << c.source;
  }
}

std::string nested(std::string_view opener, std::string_view closer, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += opener;
  text += "1";
  for (int i = 0; i < depth; ++i) text += closer;
  return text + "\n";
}

// The text without spaces, line breaks and commas: what a layout may change.
std::string without_layout(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != ',') kept += c;
  return kept;
}

TEST(ListRules, ListsNestedAsDeepAsTheParserGoesFormatOnASmallStack) {
  struct Shape {
    std::string_view opener;
    std::string_view closer;
    int depth;
  };
  // One level less than the parser's nesting limit (a pair takes two). The
  // indentation is one space a level, so that the output stays small.
  const FormatOptions OPTIONS{92, 1, LineEnding::Lf};
  const Shape shapes[] = {{"f(", ")", 999},    {"x[", "]", 999},      {"(", ")", 999},
                          {"[", "]", 999},     {"(", ",)", 999},      {"{", "}", 999},
                          {"f(", "...)", 999}, {"f(a => ", ")", 499}, {"x[f(", ")]", 499}};
  for (const Shape& shape : shapes) {
    std::string source = nested(shape.opener, shape.closer, shape.depth);
    SCOPED_TRACE(source.substr(0, 20));
    std::string formatted = format_on_small_stack(source, OPTIONS);
    ASSERT_FALSE(formatted.empty());
    EXPECT_TRUE(without_layout(formatted) == without_layout(source));
    EXPECT_TRUE(format_on_small_stack(formatted, OPTIONS) == formatted);
  }
}

// The entries of the document of `source`.
size_t document_size(const std::string& source) {
  syntax::ParseResult parsed = syntax::parse_source(source);
  DocArena arena;
  FormatContext context(arena);
  format_node(context, parsed.root);
  return arena.entry_count();
}

TEST(ListRules, DeeplyHuggedListsMakeADocumentThatGrowsWithTheirDepth) {
  // Every index below `x[x[...]]` is laid out both as an item and hugged, and
  // each hugged layout holds the hugged layout of the index inside it: built
  // anew each time, the document would grow with the square of the depth.
  for (std::string_view opener : {"x[", "f(a => f(", "f(f("}) {
    std::string closer = opener == "x[" ? "]" : "))";
    size_t shallow = document_size(nested(opener, closer, 200));
    size_t deep = document_size(nested(opener, closer, 400));
    EXPECT_LT(deep, shallow * 5 / 2) << opener;
  }
}

}  // namespace
}  // namespace quelm::format
