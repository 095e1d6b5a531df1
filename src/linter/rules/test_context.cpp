#include "linter/rules/test_context.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "linter/rules/name_tests.hpp"
#include "linter/rules/rule_support.hpp"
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

// The IDENT tokens of a macro name, up to three, in order.
void add_name_idents(const tree::GreenNode& node, std::array<std::string_view, 3>& idents, uint32_t& count) {
  for (const tree::GreenElementRef child : node.children()) {
    if (count == idents.size()) return;
    if (!child->is_token)
      add_name_idents(*child->as_node(), idents, count);
    else if (child->kind == syntax::raw_kind(SyntaxKind::IDENT))
      idents[count++] = child->as_token()->text();
  }
}

// Whether the macro's name can be Test's macro of that name: one name, which
// an import may have renamed (`using Test: @test as @t`), or a module's
// `test` (`Test.@test`). Read on the immutable tree.
bool may_name_test_macro(const tree::GreenNode& macro_call, std::string_view name) {
  for (const tree::GreenElementRef child : macro_call.children()) {
    if (child->is_token || child->kind != syntax::raw_kind(SyntaxKind::MACRO_NAME)) continue;
    std::array<std::string_view, 3> idents;
    uint32_t count = 0;
    add_name_idents(*child->as_node(), idents, count);
    return count == 1 || (count == 2 && idents[1] == name);
  }
  return false;
}

// Whether an absolute import of `Test` or of a name in it ends before the
// offset: without one no macro there is Test's.
bool loads_test_before(const semantic::SemanticModel& model, uint32_t offset) {
  return std::ranges::any_of(model.imports, [offset](const semantic::ImportDecl& record) {
    return record.relative_dots == 0 && record.end <= offset && !record.module_path.empty() &&
           record.module_path.front().view() == "Test";
  });
}

}  // namespace

const tree::GreenNode* asserted_candidate(const SyntaxNode& macro_call) {
  const tree::GreenNode& green = macro_call.green();
  for (const tree::GreenElementRef child : green.children()) {
    if (child->is_token || child->kind != syntax::raw_kind(SyntaxKind::ARG_LIST)) continue;
    for (const tree::GreenElementRef arg : child->as_node()->children()) {
      if (arg->is_token || arg->kind != syntax::raw_kind(SyntaxKind::ARG)) continue;
      if (const tree::GreenNode* value = first_child_expr(*arg->as_node())) return value;
    }
    return nullptr;
  }
  return first_child_expr(green);
}

bool is_test_package_macro(const SyntaxNode& macro_call, const LintContext& context, std::string_view name) {
  if (!may_name_test_macro(macro_call.green(), name) || !loads_test_before(context.model(), macro_call.offset()))
    return false;
  std::optional<SyntaxNode> macro_name = syntax::child_macro_name(macro_call);
  if (!macro_name) return false;
  std::optional<syntax::SyntaxToken> ident = first_ident(*macro_name);
  if (!ident) return false;
  const semantic::Reference* reference = reference_at_range(context, ident->range().start, ident->range().end);
  return reference != nullptr && semantic::is_test_macro(context.model(), macro_call, reference->scope, name);
}

std::optional<Expr> asserted_test_expression(const SyntaxNode& macro_call, const LintContext& context) {
  if (!is_test_package_macro(macro_call, context, "test")) return std::nullopt;
  if (std::optional<SyntaxNode> arg_list = syntax::child_arg_list(macro_call))
    return parenthesised_assertion(*arg_list);
  return spaced_assertion(macro_call);
}

}  // namespace quelm::linter::rules
