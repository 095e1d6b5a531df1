// Flags a bare `=` used as the test of an `if`, `elseif` or `while`:
//
//   if x = 5   # reported, with a fix to `==`
//
// The fix is unsafe: `while (ok = check())` is valid code that means the
// assignment, and `==` would change what it does.

#include <array>
#include <memory>
#include <optional>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "assignment-in-condition";

constexpr std::array KINDS = {SyntaxKind::CONDITION};

constexpr std::array EXAMPLES = {
    RuleExample{"`=` where `==` was meant:", "if x = 5\n    println(x)\nend\n"},
};

class AssignmentInCondition final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a bare `=` assignment used as the test of an `if`/`elseif`/`while`. It is valid Julia but almost "
           "always a typo for `==`, so it is reported with a fix that rewrites `=` to `==`. The fix is unsafe: an "
           "intended assignment such as `while (ok = check())` changes meaning under it.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::Unsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& /*context*/,
                  Diagnostics& out) const override {
    if (!element.is_node()) return;
    // One level of parentheses only: `if ((x = 5))` is left alone.
    std::optional<syntax::Expr> test = syntax::child_expr_unparenthesized(element.as_node());
    if (!test || !test->is<syntax::AssignmentExpr>()) return;
    const SyntaxNode& assignment = test->syntax();
    // `+=` and `:=` are other token kinds.
    std::optional<syntax::OperatorToken> op = syntax::operator_token(assignment);
    if (!op || op->syntax().kind() != SyntaxKind::EQ) return;
    Diagnostic diagnostic = Diagnostic::make(ID, assignment.range().start, assignment.range().end,
                                             "assignment used as a condition; did you mean `==`?");
    diagnostic.fixes.push_back(Fix{"Replace `=` with `==`", "==", op->syntax().range().start, op->syntax().range().end,
                                   Applicability::Unsafe});
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

std::unique_ptr<const Rule> assignment_in_condition_rule() { return std::make_unique<AssignmentInCondition>(); }

}  // namespace quelm::linter::rules
