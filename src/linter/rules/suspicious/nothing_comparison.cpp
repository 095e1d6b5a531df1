// Flags `x == nothing` and `x != nothing`, which compare with the singleton
// by value where an identity test is meant:
//
//   if x == nothing      # reported, with a safe fix to `===`
//   @test x == nothing   # inside a real `@test`: a fix to `isnothing(x)`
//
// The `isnothing` rewrite is offered only where the name is confirmed to be
// Base's predicate; elsewhere the operator fix stands.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/call_patterns.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/suspicious/equality_comparison.hpp"
#include "linter/rules/test_context.hpp"
#include "semantic/resolution.hpp"
#include "semantic/visible_names.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "nothing-comparison";
constexpr std::string_view PREDICATE = "isnothing";

constexpr std::array KINDS = {SyntaxKind::BINARY_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"Comparing against `nothing` by value:", "if x == nothing\n    1\nend\n"},
};

// Whether some `@test` around the comparison asserts exactly it:
// `@test x == nothing` and `@test(x == nothing)` do, `@test f(x == nothing)`
// and `@test (x == nothing)` (which asserts the parentheses) do not.
bool is_asserted_by_test(const SyntaxNode& comparison, const LintContext& context) {
  syntax::TextRange range = comparison.range();
  for (const SyntaxNode& ancestor : comparison.ancestors()) {
    if (ancestor.kind() != SyntaxKind::MACRO_CALL) continue;
    std::optional<syntax::Expr> asserted = asserted_test_expression(ancestor, context);
    if (asserted && asserted->syntax().range() == range) return true;
  }
  return false;
}

// Whether every whole-module `using` of the file loads the top-level `Test`:
// then no import can bring in another `isnothing`.
bool only_test_is_used(const semantic::SemanticModel& model) {
  for (const semantic::ImportDecl& decl : model.imports) {
    if (decl.is_import || decl.names) continue;
    bool is_test = decl.relative_dots == 0 && decl.module_path.size() == 1 && decl.module_path[0].view() == "Test";
    if (!is_test) return false;
  }
  return true;
}

// Whether `isnothing` means Base's predicate at the offset. A test file
// usually has incomplete names (`using Test` cannot be followed without an
// index), so failing resolution, the visible bindings and the file's usings
// decide.
bool predicate_is_base(const LintContext& context, uint32_t offset) {
  const semantic::ResolveContext* resolve = context.resolve_context();
  if (context.names_complete() && resolve != nullptr &&
      semantic::resolve_name_in_hosts(*resolve, PREDICATE, offset, false).kind ==
          semantic::ResolutionKind::BuiltinExport) {
    return true;
  }
  const semantic::SemanticModel& model = context.model();
  for (semantic::BindingId id : semantic::visible_bindings_at(model, offset)) {
    if (model.bindings[id].name.view() == PREDICATE) return false;
  }
  return only_test_is_used(model) && lookup_base_export(context, PREDICATE).has_value();
}

// The `isnothing` rewrite keeps only the other operand's text, so a comment
// anywhere else in the comparison would be lost.
std::optional<Fix> predicate_fix(const EqualityComparison& comparison, const syntax::Expr& other,
                                 const LintContext& context) {
  syntax::TextRange whole = comparison.node.range();
  syntax::TextRange kept = other.syntax().range();
  const std::array ranges = {rewrite::KeptRange{kept.start, kept.end}};
  if (rewrite::has_comment_outside(comparison.node, ranges)) return std::nullopt;
  std::string_view operand = context.text().substr(kept.start, kept.end - kept.start);
  return Fix{"Rewrite as an `isnothing` test", fmt::format("{}isnothing({})", comparison.negated ? "!" : "", operand),
             whole.start, whole.end, Applicability::Safe};
}

class NothingComparison final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag `x == nothing` / `x != nothing`, which compares against `nothing` by value. `nothing` is the "
           "singleton instance of `Nothing`, so an identity test (`===` / `!==`, or `isnothing`) is meant: it is "
           "faster and cannot be overloaded. The rule reports a safe fix rewriting `==` to `===` and `!=` to `!==`. "
           "Inside a real `Test.@test` assertion, it instead prefers `isnothing(x)` or `!isnothing(x)` when that "
           "name is confirmed to mean Base's predicate and the assertion is not inside a method of `isnothing` itself, "
           "which the rewrite would make call itself. Quoted code is a value and is left alone.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::Safe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node() || !has_name_operand(element.as_node(), "nothing")) return;
    std::optional<EqualityComparison> comparison = as_equality_comparison(element);
    if (!comparison || !comparison->left || !comparison->right) return;
    bool left_counts = is_name_reading(comparison->left, "nothing");
    if (!left_counts && !is_name_reading(comparison->right, "nothing")) return;
    const syntax::Expr& other = left_counts ? *comparison->right : *comparison->left;

    syntax::TextRange range = comparison->node.range();
    Diagnostic diagnostic = Diagnostic::make(
        ID, range.start, range.end,
        fmt::format("comparison against `nothing` by value; use `{}` or `isnothing`", identity_operator(*comparison)));
    std::optional<Fix> fix;
    // Inside a method of `isnothing` the rewrite would call that method.
    if (is_asserted_by_test(comparison->node, context) && predicate_is_base(context, range.start) &&
        !inside_method_of(comparison->node, PREDICATE)) {
      fix = predicate_fix(*comparison, other, context);
    }
    diagnostic.fixes.push_back(fix ? std::move(*fix) : identity_operator_fix(*comparison, Applicability::Safe));
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

std::unique_ptr<const Rule> nothing_comparison_rule() { return std::make_unique<NothingComparison>(); }

}  // namespace quelm::linter::rules
