#pragma once
// The `==` / `!=` comparisons that the comparison rules inspect. `===`,
// `.==` and the other operators are other token kinds, and a chain such as
// `a == b == c` is a COMPARISON_EXPR, so none of them is ever taken.

#include <optional>
#include <string_view>

#include "linter/diagnostic.hpp"
#include "syntax/syntax_tree.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

struct EqualityComparison {
  syntax::SyntaxNode node;  // the BINARY_EXPR
  syntax::SyntaxToken op;
  std::optional<syntax::Expr> left;
  std::optional<syntax::Expr> right;
  bool negated = false;  // `!=`
};

// The element as a BINARY_EXPR whose operator is `==` or `!=`; the operands
// may be absent in a broken tree.
std::optional<EqualityComparison> as_equality_comparison(const syntax::SyntaxElement& element);

// "===" for `==`, "!==" for `!=`.
std::string_view identity_operator(const EqualityComparison& comparison);

// "Replace `==` with `===`": the operator token alone is replaced.
Fix identity_operator_fix(const EqualityComparison& comparison, Applicability applicability);

// Whether one of the node's first two child expressions is a plain name
// with exactly this text (as is_name_reading tells), or a call whose callee
// is (as callee_name gives it). Both read the immutable tree only, so that a
// rule rejects most comparisons before making handles for their operands.
bool has_name_operand(const syntax::SyntaxNode& binary, std::string_view text);
bool has_call_operand(const syntax::SyntaxNode& binary, std::string_view callee);

// Whether the operand is a plain name with exactly this text: `(nothing)`
// is a parenthesised expression and is not.
bool is_name_reading(const std::optional<syntax::Expr>& operand, std::string_view text);

}  // namespace quelm::linter::rules
