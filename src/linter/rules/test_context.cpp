#include "linter/rules/test_context.hpp"

#include "linter/rules/name_tests.hpp"
#include "semantic/test_macro.hpp"
#include "syntax/accessors.hpp"
#include "syntax/kinds.hpp"

namespace quelm::linter::rules {

namespace {

using syntax::Expr;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

// `test` of `@test`, `Test` of `Test.@test`.
std::optional<syntax::SyntaxToken> first_ident(const SyntaxNode& macro_name) {
  for (const auto& event : macro_name.preorder_with_tokens()) {
    if (event.kind != tree::WalkKind::Enter || !event.item.is_token()) continue;
    if (event.item.kind() == SyntaxKind::IDENT) return event.item.as_token();
  }
  return std::nullopt;
}

std::optional<Expr> arg_expr(const SyntaxNode& node) {
  return node.kind() == SyntaxKind::ARG ? syntax::child_expr(node) : std::nullopt;
}

// `@test(x == 1, broken = true)`: keyword arguments are no assertions.
std::optional<Expr> parenthesised_assertion(const SyntaxNode& arg_list) {
  std::optional<Expr> asserted;
  for (const SyntaxNode& child : arg_list.children()) {
    std::optional<Expr> value = arg_expr(child);
    if (!value) continue;
    if (asserted) return std::nullopt;
    asserted = std::move(value);
  }
  return asserted;
}

// `@test isapprox(a, b) atol = 1e-8`: trailing assignments are options.
std::optional<Expr> spaced_assertion(const SyntaxNode& macro_call) {
  std::optional<Expr> asserted;
  for (const SyntaxNode& child : macro_call.children()) {
    std::optional<Expr> value = Expr::cast(child);
    if (!value) continue;
    if (!asserted) {
      asserted = std::move(value);
      continue;
    }
    if (!value->is<syntax::AssignmentExpr>()) return std::nullopt;
  }
  return asserted;
}

}  // namespace

std::optional<Expr> asserted_test_expression(const SyntaxNode& macro_call, const LintContext& context) {
  std::optional<SyntaxNode> macro_name = syntax::child_macro_name(macro_call);
  if (!macro_name) return std::nullopt;
  std::optional<syntax::SyntaxToken> ident = first_ident(*macro_name);
  if (!ident) return std::nullopt;
  const semantic::Reference* reference = reference_at_range(context, ident->range().start, ident->range().end);
  if (reference == nullptr || !semantic::is_test_macro(context.model(), macro_call, reference->scope, "test"))
    return std::nullopt;
  if (std::optional<SyntaxNode> arg_list = syntax::child_arg_list(macro_call))
    return parenthesised_assertion(*arg_list);
  return spaced_assertion(macro_call);
}

}  // namespace quelm::linter::rules
