#pragma once
// Operator expressions: infix chains and assignments, comparison chains,
// the conditional operator, ranges, prefix operators, anonymous-function
// arrows and splats.
//
// Spaced operators keep one space before them and may break after them,
// never before; tight ones (`x^2`, `a.b`, `1:n`) never break. A run of
// operators of one class is one chain that breaks all at once:
//
//   total = first_value +
//       second_value -
//       third_value

#include <cstdint>
#include <optional>
#include <vector>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// A BINARY_EXPR or ASSIGNMENT_EXPR.
Doc format_infix(FormatContext& context, const syntax::SyntaxNode& node);

// The classes of operators that one chain may mix: `a + b - c` is one chain,
// `a && b || c` is not.
enum class OperatorClass : uint8_t { None, Additive, Multiplicative, Shift, Arrow };

OperatorClass operator_class(syntax::SyntaxKind kind);

// Appends the operands (nodes) and operators (tokens) of `node` to `items`,
// in source order. With `flatten`, an operand that is a BINARY_EXPR whose
// operator is `op` or of its class is taken apart too, however deep. False
// when a comment stands among them or they do not alternate, operand first
// and last. On failure `failed_path`, when given, receives the nodes being
// taken apart, outermost first: each of them fails the same way on its own.
bool flatten_chain(const syntax::SyntaxNode& node, syntax::SyntaxKind op, bool flatten,
                   std::vector<syntax::SyntaxElement>& items, std::vector<syntax::SyntaxNode>* failed_path = nullptr);

Doc format_comparison(FormatContext& context, const syntax::SyntaxNode& node);
Doc format_ternary(FormatContext& context, const syntax::SyntaxNode& node);
Doc format_range_expr(FormatContext& context, const syntax::SyntaxNode& node);
Doc format_unary(FormatContext& context, const syntax::SyntaxNode& node);
Doc format_arrow(FormatContext& context, const syntax::SyntaxNode& node);
Doc format_splat(FormatContext& context, const syntax::SyntaxNode& node);

// A splat taken apart: its one operand and the "..." after it.
struct SplatParts {
  syntax::SyntaxNode operand;
  syntax::SyntaxToken dots;
};

// One child node followed by one "...", with nothing but spaces and line
// breaks besides; none for any other shape. The node's kind is not tested.
std::optional<SplatParts> split_splat(const syntax::SyntaxNode& node);

// Whether the last token of `left` and the first of `right` (each a node or
// a token) still lex as themselves printed side by side; false when either
// has no token.
bool elements_join_cleanly(const syntax::SyntaxElement& left, const syntax::SyntaxElement& right);

}  // namespace quelm::format
