/*
 * Checks syntax tree accessors from a table: a row's source is parsed, the first node of the asked
 * kind is looked up in preorder, one accessor is applied to it and the answer is compared as text.
 * The describe overloads bring a single node, a token or a list of nodes to the same text form,
 * which lets accessors with different result types share one table. An empty result becomes "-" in
 * each overload, so finding nothing is tested like any other answer.
 */
#include "syntax/accessors.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

using namespace quelm::syntax;

namespace {

// What an accessor found, as "KIND text", or "-" when it found nothing.
std::string describe(const std::optional<SyntaxNode>& node) {
  if (!node) return "-";
  return std::string(kind_name(node->kind())) + " " + node->text();
}
std::string describe(const std::optional<SyntaxToken>& token) {
  if (!token) return "-";
  return std::string(kind_name(token->kind())) + " " + std::string(token->text());
}
std::string describe(const std::vector<SyntaxNode>& nodes) {
  std::string out;
  for (const SyntaxNode& node : nodes) out += (out.empty() ? "" : " | ") + describe(std::optional(node));
  return out.empty() ? "-" : out;
}

using Accessor = std::function<std::string(const SyntaxNode&)>;

// Result is deduced from the accessor's signature and picks the describe overload, so an accessor
// with another result type needs its own overload before it can stand in the table.
template <class Result>
Accessor of(Result (*accessor)(const SyntaxNode&)) {
  return [accessor](const SyntaxNode& node) { return describe(accessor(node)); };
}

struct AccessorCase {
  std::string_view source;
  SyntaxKind asked;  // the accessor is asked of the first node of this kind in preorder
  Accessor accessor;
  std::string_view expected;
};

const AccessorCase CASES[] = {
    {"\"doc\"\nf(x) = 1", SyntaxKind::DOC, of(child_string_literal), "STRING_LITERAL \"doc\""},
    {"f(x)", SyntaxKind::CALL_EXPR, of(child_string_literal), "-"},
    {"\"doc\"\nf", SyntaxKind::DOC, of(second_child_node), "NAME f"},
    {"f(x)", SyntaxKind::ARG, of(second_child_node), "-"},
    {"@doc \"s\" f", SyntaxKind::MACRO_CALL, of(child_macro_name), "MACRO_NAME @doc"},
    {"f(x)", SyntaxKind::CALL_EXPR, of(child_macro_name), "-"},
    {"@doc x", SyntaxKind::MACRO_NAME, of(last_name_segment), "IDENT doc"},
    {"Base.@doc x", SyntaxKind::MACRO_NAME, of(last_name_segment), "IDENT doc"},
    {"@. x", SyntaxKind::MACRO_NAME, of(last_name_segment), "DOT ."},
    {"@doc \"s\" f", SyntaxKind::MACRO_CALL, of(macro_call_arguments), "STRING_LITERAL \"s\" | NAME f"},
    {"@doc(\"s\", f)", SyntaxKind::MACRO_CALL, of(macro_call_arguments), "STRING_LITERAL \"s\" | NAME f"},
    {"@m(a, k = 1)", SyntaxKind::MACRO_CALL, of(macro_call_arguments), "NAME a | KEYWORD_ARG k = 1"},
    {"@m", SyntaxKind::MACRO_CALL, of(macro_call_arguments), "-"},
};

SyntaxNode first_of_kind(const SyntaxNode& root, SyntaxKind kind) {
  for (const SyntaxNode& node : root.descendants())
    if (node.kind() == kind) return node;
  // The empty node tests false, so a row whose kind does not occur in its source fails at
  // ASSERT_TRUE instead of handing an accessor nothing.
  return {};
}

TEST(Accessors, Table) {
  for (const AccessorCase& c : CASES) {
    ParseResult parsed = parse_source(c.source);
    SyntaxNode asked = first_of_kind(parsed.root, c.asked);
    ASSERT_TRUE(asked) << c.source;
    EXPECT_EQ(c.accessor(asked), c.expected) << c.source;
  }
}

}  // namespace
