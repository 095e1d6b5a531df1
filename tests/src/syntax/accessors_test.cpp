/*
 * Checks the syntax tree accessors mainly through one table: each row's source is parsed, the
 * first node of the asked kind is found, and the accessor's result is turned into text and
 * compared. The `describe` overloads give every result type a text form, and `of` and its
 * relatives wrap accessors of different signatures into one function type, so that they fit the
 * same table. Two further tests cover a tree that has to be built by hand and a few small reads.
 */
#include "syntax/accessors.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"
#include "tree/builder.hpp"

using namespace quelm;
using namespace quelm::syntax;

namespace {

// What an accessor found, as "KIND text", or "-" when it found nothing.
std::string describe(const std::optional<SyntaxNode>& node) {
  // The text is the node's full source text, trivia included, which is why a body can be expected
  // as "BLOCK  y " with its spaces.
  if (!node) return "-";
  return std::string(kind_name(node->kind())) + " " + node->text();
}
std::string describe(const std::optional<SyntaxToken>& token) {
  if (!token) return "-";
  return std::string(kind_name(token->kind())) + " " + std::string(token->text());
}
std::string describe(const std::optional<Expr>& expr) {
  // Unwraps to the syntax node, so an expression prints exactly as the node overload prints it.
  return describe(expr ? std::optional(expr->syntax()) : std::nullopt);
}
std::string describe(const std::optional<OperatorToken>& op) {
  return describe(op ? std::optional(op->syntax()) : std::nullopt);
}
// Chosen for accessors that answer yes or no. An optional does not convert to bool implicitly, so
// an optional type without an overload fails to compile instead of printing "yes".
std::string describe(bool yes) { return yes ? "yes" : "no"; }
// A kind has no text, so only its name is printed: "PLUS", where a token would give "PLUS +".
std::string describe(const std::optional<SyntaxKind>& kind) { return kind ? std::string(kind_name(*kind)) : "-"; }
// Joins the nodes with " | " in the order the accessor returned them. An empty list prints "-",
// the same as an accessor that found nothing.
std::string describe(const std::vector<SyntaxNode>& nodes) {
  std::string out;
  for (const SyntaxNode& node : nodes) out += (out.empty() ? "" : " | ") + describe(std::optional(node));
  return out.empty() ? "-" : out;
}

using Accessor = std::function<std::string(const SyntaxNode&)>;

// Deduces the result type from the function pointer, and that type picks the `describe` overload.
// The accessor must take exactly a `const SyntaxNode&`; others need a wrapper of their own, like
// the ones below.
template <class Result>
Accessor of(Result (*accessor)(const SyntaxNode&)) {
  return [accessor](const SyntaxNode& node) { return describe(accessor(node)); };
}

Accessor of_literal(std::optional<SyntaxToken> (*accessor)(const Literal&)) {
  // The cast is dereferenced without a check, so rows using this must ask for a LITERAL node.
  return [accessor](const SyntaxNode& node) { return describe(accessor(*Literal::cast(node))); };
}

// child_name_ident_text, described as child_name_ident is.
std::string describe_name_text(const SyntaxNode& node) {
  // The accessor returns bare text, empty when there is no name. Adding "IDENT " here lets its
  // rows expect the same strings as those of `child_name_ident`.
  std::string_view text = child_name_ident_text(node);
  return text.empty() ? "-" : "IDENT " + std::string(text);
}

// Binds the second argument of `child_token`, so that a lookup by kind fits the one-argument
// accessor type.
Accessor token_of_kind(SyntaxKind kind) {
  return [kind](const SyntaxNode& node) { return describe(child_token(node, kind)); };
}

// One row of the table. The views refer to string literals, so they stay valid for the whole run.
struct AccessorCase {
  std::string_view source;
  SyntaxKind asked;  // the accessor is asked of the first node of this kind in preorder
  Accessor accessor;
  std::string_view expected;
};

// clang-format off
const AccessorCase CASES[] = {
    // A CONST_STMT is no expression: the call after it is the first.
    {"begin\n  const x = 1\n  f(x)\nend", SyntaxKind::BLOCK, of(child_expr), "CALL_EXPR f(x)"},
    {"a + b",          SyntaxKind::BINARY_EXPR, of(second_child_expr), "NAME b"},
    {"-a",             SyntaxKind::UNARY_EXPR, of(second_child_expr), "-"},
    {"a ? b : c",      SyntaxKind::TERNARY_EXPR, of(third_child_expr), "NAME c"},
    {"a + b",          SyntaxKind::BINARY_EXPR, of(third_child_expr), "-"},
    {"(x)",            SyntaxKind::ROOT, of(child_expr_unparenthesized), "NAME x"},
    {"((x))",          SyntaxKind::ROOT, of(child_expr_unparenthesized), "PAREN_EXPR (x)"},
    {"f(x)",           SyntaxKind::ARG, of(child_name_ident), "IDENT x"},
    {"f(where)",       SyntaxKind::ARG, of(child_name_ident), "-"},
    // The first child expression is a call: the name after it is not tried.
    {"f(x)\ny",        SyntaxKind::ROOT, of(child_name_ident), "-"},
    {"f(x)",           SyntaxKind::ARG, describe_name_text, "IDENT x"},
    {"f(where)",       SyntaxKind::ARG, describe_name_text, "-"},
    {"f(x)\ny",        SyntaxKind::ROOT, describe_name_text, "-"},
    {"include(\"a\")", SyntaxKind::CALL_EXPR, describe_name_text, "IDENT include"},
    {"Base.include(\"a\")", SyntaxKind::CALL_EXPR, describe_name_text, "-"},
    {"x::T",           SyntaxKind::TYPE_ANNOTATION, of(expr_after_double_colon), "NAME T"},
    {"x::T",           SyntaxKind::TYPE_ANNOTATION, of(expr_before_double_colon), "NAME x"},
    {"::T",            SyntaxKind::TYPE_ANNOTATION, of(expr_after_double_colon), "NAME T"},
    {"::T",            SyntaxKind::TYPE_ANNOTATION, of(expr_before_double_colon), "-"},
    {"a + b",          SyntaxKind::BINARY_EXPR, of(expr_after_double_colon), "-"},
    {"a + b",          SyntaxKind::BINARY_EXPR, of(expr_before_double_colon), "-"},

    {"f(x)",           SyntaxKind::CALL_EXPR, of(child_arg_list), "ARG_LIST (x)"},
    {"f(x)",           SyntaxKind::CALL_EXPR, of(child_name), "NAME f"},
    {"while x end",    SyntaxKind::WHILE_EXPR, of(child_condition), "CONDITION x"},
    {"function f() end", SyntaxKind::FUNCTION_DEF, of(child_signature), "SIGNATURE f()"},
    {"function f() y end", SyntaxKind::FUNCTION_DEF, of(child_block), "BLOCK  y "},
    {"if a else b end", SyntaxKind::IF_EXPR, of(child_else_clause), "ELSE_CLAUSE else b "},
    {"if a end",       SyntaxKind::IF_EXPR, of(child_else_clause), "-"},
    {"\"doc\"\nf(x) = 1", SyntaxKind::DOC, of(child_string_literal), "STRING_LITERAL \"doc\""},
    {"f(x)",           SyntaxKind::CALL_EXPR, of(child_string_literal), "-"},
    {"\"doc\"\nf",     SyntaxKind::DOC, of(second_child_node), "NAME f"},
    {"f(x)",           SyntaxKind::ARG, of(second_child_node), "-"},
    {"@doc \"s\" f",   SyntaxKind::MACRO_CALL, of(child_macro_name), "MACRO_NAME @doc"},
    {"f(x)",           SyntaxKind::CALL_EXPR, of(child_macro_name), "-"},

    // Child tokens: the tokens inside child nodes are not looked at.
    {"x isa T",        SyntaxKind::BINARY_EXPR, of(ident_token), "IDENT isa"},
    {"a + b",          SyntaxKind::BINARY_EXPR, of(ident_token), "-"},
    {"x::T",           SyntaxKind::TYPE_ANNOTATION, token_of_kind(SyntaxKind::COLON_COLON), "COLON_COLON ::"},
    {"a .<= b",        SyntaxKind::BINARY_EXPR, of(operator_token), "DOT_LE .<="},
    {"x isa T",        SyntaxKind::BINARY_EXPR, of(operator_token), "-"},
    // The operator after the first operand: trivia passed over, a token before it is none.
    {"(a #= c =#\n  + b)", SyntaxKind::BINARY_EXPR, of(operator_kind_after_first_operand), "PLUS"},
    {"x = 1",          SyntaxKind::ASSIGNMENT_EXPR, of(operator_kind_after_first_operand), "EQ"},
    {"a.b",            SyntaxKind::BINARY_EXPR, of(operator_kind_after_first_operand), "DOT"},
    {"x isa T",        SyntaxKind::BINARY_EXPR, of(operator_kind_after_first_operand), "IDENT"},
    {"-a",             SyntaxKind::UNARY_EXPR, of(operator_kind_after_first_operand), "-"},
    {"f(x)",           SyntaxKind::ARG, of(operator_kind_after_first_operand), "-"},
    {"x in xs",        SyntaxKind::BINARY_EXPR, of(isa_or_in_token), "IDENT in"},
    {"a + b",          SyntaxKind::BINARY_EXPR, of(isa_or_in_token), "-"},
    {"false",          SyntaxKind::LITERAL, of_literal(bool_token), "FALSE_KW false"},
    {"1",              SyntaxKind::LITERAL, of_literal(bool_token), "-"},
    {"0x1f",           SyntaxKind::LITERAL, of_literal(number_token), "HEX_INT 0x1f"},
    {"'a'",            SyntaxKind::LITERAL, of_literal(number_token), "-"},
    {"@doc x",         SyntaxKind::MACRO_NAME, of(last_name_segment), "IDENT doc"},
    {"Base.@doc x",    SyntaxKind::MACRO_NAME, of(last_name_segment), "IDENT doc"},
    {"@. x",           SyntaxKind::MACRO_NAME, of(last_name_segment), "DOT ."},

    {"@doc \"s\" f",   SyntaxKind::MACRO_CALL, of(macro_call_arguments), "STRING_LITERAL \"s\" | NAME f"},
    {"@doc(\"s\", f)", SyntaxKind::MACRO_CALL, of(macro_call_arguments), "STRING_LITERAL \"s\" | NAME f"},
    {"@m(a, k = 1)",   SyntaxKind::MACRO_CALL, of(macro_call_arguments), "NAME a | KEYWORD_ARG k = 1"},
    {"@doc(\"s\", f; k = 1)", SyntaxKind::MACRO_CALL, of(macro_call_arguments),
     "STRING_LITERAL \"s\" | NAME f | PARAMETERS ; k = 1"},
    {"@m",             SyntaxKind::MACRO_CALL, of(macro_call_arguments), "-"},

    // The operator a method definition names.
    {"!=(a, b) = 1",         SyntaxKind::CALL_EXPR, of(defined_operator_token), "NOT_EQ !="},
    {"(==)(a, b) = 1",       SyntaxKind::CALL_EXPR, of(defined_operator_token), "EQ_EQ =="},
    {"Base.:!=(a, b) = 1",   SyntaxKind::CALL_EXPR, of(defined_operator_token), "NOT_EQ !="},
    {"Base.:(==)(a, b) = 1", SyntaxKind::CALL_EXPR, of(defined_operator_token), "EQ_EQ =="},
    {"Base.:x(a) = 1",       SyntaxKind::CALL_EXPR, of(defined_operator_token), "-"},
    {"f(a) = 1",             SyntaxKind::CALL_EXPR, of(defined_operator_token), "-"},
    {"(==)",                 SyntaxKind::PAREN_EXPR, of(parenthesized_operator_token), "EQ_EQ =="},
    {"(x)",                  SyntaxKind::PAREN_EXPR, of(parenthesized_operator_token), "-"},

    {"a .<= b",        SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "yes"},
    {"a ≤ b",          SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "yes"},
    {"a <: b",         SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "yes"},
    {"x isa T",        SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "yes"},
    {"x in xs",        SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "yes"},
    {"a => b",         SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "no"},
    {"a <| b",         SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "no"},
    {"a ∘ b",          SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "no"},
    {"a.b",            SyntaxKind::BINARY_EXPR, of(is_comparison_operator), "no"},
};
// clang-format on

SyntaxNode first_of_kind(const SyntaxNode& root, SyntaxKind kind) {
  // The walk has to include the root itself, since several rows ask for ROOT. Being in preorder,
  // it meets an outer node before the nodes inside it: in `((x))` the first PAREN_EXPR would be
  // the outer one.
  for (const SyntaxNode& node : root.descendants())
    if (node.kind() == kind) return node;
  // A default-constructed node tests as false, which the table test checks before it calls the
  // accessor.
  return {};
}

TEST(Accessors, Table) {
  for (const AccessorCase& c : CASES) {
    ParseResult parsed = parse_source(c.source);
    SyntaxNode asked = first_of_kind(parsed.root, c.asked);
    // A row whose source holds no node of the asked kind is a mistake in the table, and the
    // accessor must not be called with an empty node, so the test stops here. A wrong result below
    // only fails its own row, and the remaining rows still run.
    ASSERT_TRUE(asked) << c.source;
    EXPECT_EQ(c.accessor(asked), c.expected) << c.source;
  }
}

TEST(Accessors, ParenthesesAroundNothing) {
  // `()` is a tuple; empty parentheses come only from broken input or a built tree.
  tree::GreenBuilder builder;
  // Nodes are opened from the outside in and closed from the inside out: the first `finish_node`
  // closes the PAREN_EXPR, the second the ROOT. Both must be closed before `finish` hands over the
  // tree.
  builder.start_node(raw_kind(SyntaxKind::ROOT));
  builder.start_node(raw_kind(SyntaxKind::PAREN_EXPR));
  builder.token(raw_kind(SyntaxKind::LPAREN), "(");
  builder.token(raw_kind(SyntaxKind::RPAREN), ")");
  builder.finish_node();
  builder.finish_node();
  SyntaxNode root = tree::Node::new_root(builder.finish());
  // The parentheses are themselves an expression, so the plain accessor returns them. The other
  // one looks inside, finds no expression and returns nothing rather than the parentheses.
  EXPECT_EQ(describe(child_expr(root)), "PAREN_EXPR ()");
  EXPECT_EQ(describe(child_expr_unparenthesized(root)), "-");
}

TEST(Accessors, SmallReads) {
  ParseResult parsed = parse_source("while running end");
  // The loop is the only statement, so it is the root's first child.
  SyntaxNode loop = parsed.root.first_child();
  EXPECT_EQ(node_kind(loop), SyntaxKind::WHILE_EXPR);
  EXPECT_TRUE(is_while_expr(loop));
  EXPECT_FALSE(is_while_expr(parsed.root));
  // The condition is dereferenced unchecked, which holds because this source has one. The name is
  // then looked up inside the CONDITION node, not in the loop itself.
  std::optional<SyntaxToken> name = child_name_ident(*child_condition(loop));
  // Has to be an ASSERT: the next line dereferences the optional.
  ASSERT_TRUE(name);
  EXPECT_EQ(token_text_compact(*name), "running");
}

}  // namespace
