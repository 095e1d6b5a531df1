/*
 * Recognizes `==` and `!=` expressions, splits them into operator and operands, and builds the fix
 * that turns them into `===` and `!==`. The operand tests that take a binary node read only green
 * nodes, so a rule can turn a comparison down before as_equality_comparison makes handles for its
 * parts.
 */
#include "linter/rules/suspicious/equality_comparison.hpp"

#include <string>

#include <fmt/format.h>

#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"

namespace quelm::linter::rules {

using syntax::SyntaxKind;

std::optional<EqualityComparison> as_equality_comparison(const syntax::SyntaxElement& element) {
  if (!element.is_node() || element.kind() != SyntaxKind::BINARY_EXPR) return std::nullopt;
  const syntax::SyntaxNode& node = element.as_node();
  // Reads the kind without a handle, so that other binary expressions are dropped before
  // operator_token makes one.
  std::optional<SyntaxKind> op_kind = operator_kind(node);
  if (op_kind != SyntaxKind::EQ_EQ && op_kind != SyntaxKind::NOT_EQ) return std::nullopt;
  std::optional<syntax::OperatorToken> op = syntax::operator_token(node);
  if (!op) return std::nullopt;
  SyntaxKind kind = op->syntax().kind();
  if (kind != SyntaxKind::EQ_EQ && kind != SyntaxKind::NOT_EQ) return std::nullopt;
  // Either operand may be absent, so callers must test them before use.
  return EqualityComparison{node, op->syntax(), syntax::child_expr(node), syntax::second_child_expr(node),
                            kind == SyntaxKind::NOT_EQ};
}

std::string_view identity_operator(const EqualityComparison& comparison) { return comparison.negated ? "!==" : "==="; }

// Replaces the operator's range alone, so operands, spacing and comments stay as written: `a != b`
// becomes `a !== b`.
Fix identity_operator_fix(const EqualityComparison& comparison, Applicability applicability) {
  std::string_view replacement = identity_operator(comparison);
  syntax::TextRange range = comparison.op.range();
  return Fix{fmt::format("Replace `{}` with `{}`", comparison.op.text(), replacement), std::string(replacement),
             range.start, range.end, applicability};
}

namespace {

// Whether `accept` takes one of the first two child expressions.
template <class Accept>
bool has_operand(const syntax::SyntaxNode& binary, Accept accept) {
  int seen = 0;
  for (const tree::GreenElementRef child : binary.green().children()) {
    const tree::GreenNode* node = child->as_node();
    if (node == nullptr || syntax::Expr::expr_tag_of(node->kind) == syntax::typed_detail::NO_EXPR) continue;
    if (accept(*node)) return true;
    // An operand that was turned down still counts: in `x == nothing` a test for `nothing` rejects
    // `x`, then accepts the second. Stopping at two matches the operands that child_expr and
    // second_child_expr give.
    if (++seen == 2) return false;
  }
  return false;
}

}  // namespace

bool has_name_operand(const syntax::SyntaxNode& binary, std::string_view text) {
  return has_operand(binary, [text](const tree::GreenNode& node) {
    if (syntax::syntax_kind_from_raw(node.kind) != SyntaxKind::NAME) return false;
    for (const tree::GreenElementRef part : node.children()) {
      // The first IDENT decides, whether or not it matches.
      if (part->is_token && syntax::syntax_kind_from_raw(part->kind) == SyntaxKind::IDENT)
        return part->as_token()->text() == text;
    }
    return false;
  });
}

bool has_call_operand(const syntax::SyntaxNode& binary, std::string_view callee) {
  return has_operand(binary, [callee](const tree::GreenNode& node) {
    // callee_name is empty for a callee that is no plain name, so an empty `callee` would match
    // such calls; pass a real name.
    return syntax::syntax_kind_from_raw(node.kind) == SyntaxKind::CALL_EXPR && callee_name(node) == callee;
  });
}

// Tests one chosen operand through its handle, where has_name_operand accepts a match on either
// side. An absent operand is no match.
bool is_name_reading(const std::optional<syntax::Expr>& operand, std::string_view text) {
  if (!operand || !operand->is<syntax::Name>()) return false;
  std::optional<syntax::SyntaxToken> ident = syntax::ident_token(operand->syntax());
  return ident && ident->text() == text;
}

}  // namespace quelm::linter::rules
