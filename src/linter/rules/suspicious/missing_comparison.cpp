// Flags `x == missing` and `x != missing`: `missing` propagates through
// `==`, so the result is `missing` whatever `x` is.
//
//   if x == missing   # reported; `if` then raises a TypeError
//
// The fix to `===` is unsafe: it turns a `missing` result into a `Bool`,
// which is what was meant but still changes behaviour.

#include <array>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/suspicious/equality_comparison.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;

constexpr std::string_view ID = "missing-comparison";

constexpr std::array KINDS = {SyntaxKind::BINARY_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"Comparing against `missing` by value:", "if x == missing\n    1\nend\n"},
};

class MissingComparison final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag `x == missing` / `x != missing`. `missing` propagates through `==`, so the comparison is always "
           "`missing` no matter what `x` is, and using it as a condition raises a `TypeError`. Use `ismissing` (or "
           "the identity test `===` / `!==`) instead. The rule reports an unsafe fix rewriting `==` to `===` and "
           "`!=` to `!==`: the rewrite turns a `missing` result into a `Bool`, which is the intent but is still a "
           "change in behavior.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  FixOffer fix_offer() const override { return FixOffer::Unsafe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  // No name question: `missing` is a constant no file rebinds in practice,
  // and the finding holds for every value of the other operand.
  void check_node(const syntax::SyntaxElement& element, const LintContext& /*context*/,
                  Diagnostics& out) const override {
    if (!element.is_node() || !has_name_operand(element.as_node(), "missing")) return;
    std::optional<EqualityComparison> comparison = as_equality_comparison(element);
    if (!comparison) return;
    if (!is_name_reading(comparison->left, "missing") && !is_name_reading(comparison->right, "missing")) return;
    std::string_view replacement = identity_operator(*comparison);
    syntax::TextRange range = comparison->node.range();
    Diagnostic diagnostic = Diagnostic::make(
        ID, range.start, range.end,
        fmt::format("comparison against `missing` by value is always `missing`; use `ismissing` or `{}`", replacement));
    diagnostic.fixes.push_back(identity_operator_fix(*comparison, Applicability::Unsafe));
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

std::unique_ptr<const Rule> missing_comparison_rule() { return std::make_unique<MissingComparison>(); }

}  // namespace quelm::linter::rules
