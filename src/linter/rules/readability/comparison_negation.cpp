// Flags `!` applied to a parenthesized equality test:
//
//   if !(status == :ok)   # reported, fixed to `status != :ok`
//   !(a < b)              # not reported: `<` and `>=` disagree on NaN
//
// The fix keeps the comparison's text and swaps its operator, so spacing
// and a comment between the operands survive.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Both id() and the diagnostics use this constant, so the two cannot drift apart.
constexpr std::string_view ID = "comparison-negation";

constexpr std::array KINDS = {SyntaxKind::UNARY_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"Negating an equality test spells the inequality:", "if !(status == :ok)\n    retry()\nend\n"},
    RuleExample{"The identity comparison negates the same way:", "found = !(lookup(key) === nothing)\n"},
};

// The operator that negates an equality operator; none for the orderings,
// the broadcast forms and every other operator.
std::optional<std::string_view> negated_operator(const syntax::SyntaxToken& op) {
  // The pairs run both ways: negating a result again leads back to an operator of the same
  // meaning, though `≠` returns as `!=` by way of `==`. The views point at string literals and so
  // outlive the token.
  switch (op.kind()) {
    case SyntaxKind::EQ_EQ: return "!=";
    case SyntaxKind::NOT_EQ: return "==";
    case SyntaxKind::EQ_EQ_EQ: return "!==";
    case SyntaxKind::NOT_EQ_EQ: return "===";
    // Unicode operators share one token kind, so the text tells them apart. Others of that kind,
    // such as `≤`, fall to the last return and are not reported.
    case SyntaxKind::UNICODE_OP:
      if (op.text() == "≠") return "==";
      if (op.text() == "≡") return "≢";
      if (op.text() == "≢") return "≡";
      return std::nullopt;
    default: return std::nullopt;
  }
}

// Whether the bare comparison may stand where the negation stands: where it
// keeps its operands, unlike `x + !(a == b)`, which would become
// `x + a != b`.
bool allows_bare_comparison(const SyntaxNode& unary) {
  SyntaxNode parent = unary.parent();
  if (!parent) return false;
  // This is a list of accepted places: a parent kind not named here withholds the fix, so a new
  // syntax kind starts out without one.
  switch (parent.kind()) {
    case SyntaxKind::ROOT:
    case SyntaxKind::PAREN_EXPR:
    case SyntaxKind::PAREN_BLOCK:
    case SyntaxKind::COMPREHENSION_IF:
    case SyntaxKind::KEYWORD_ARG:
    case SyntaxKind::ASSIGNMENT_EXPR:
    case SyntaxKind::ARROW_EXPR:
    case SyntaxKind::TERNARY_EXPR:
    case SyntaxKind::CONDITION:
    case SyntaxKind::BLOCK:
    case SyntaxKind::RETURN_EXPR: return true;
    // `&&` and `||` bind looser than a comparison, so `x && !(a == b)` can become `x && a != b`.
    // Under any other binary operator the fix is withheld.
    case SyntaxKind::BINARY_EXPR: {
      std::optional<syntax::OperatorToken> op = syntax::operator_token(parent);
      return op && (op->syntax().kind() == SyntaxKind::AND_AND || op->syntax().kind() == SyntaxKind::OR_OR);
    }
    // An ARG occurs in several kinds of list, so its own parent decides. Call arguments, vectors
    // and tuples pass; ROOT stands in for an absent parent and matches none of the three.
    case SyntaxKind::ARG: {
      SyntaxKind list = parent.parent() ? parent.parent().kind() : SyntaxKind::ROOT;
      return list == SyntaxKind::ARG_LIST || list == SyntaxKind::VECT_EXPR || list == SyntaxKind::TUPLE_EXPR;
    }
    // Macro arguments may be separated by spaces alone, so the bare comparison is allowed only in
    // the last place, as in `@assert !(a == b)`, where no argument follows it.
    case SyntaxKind::MACRO_CALL: return parent.last_child() == unary;
    default: return false;
  }
}

// Builds the replacement out of the file's own text, or returns none when the place or a comment
// forbids it. `op` must be the operator token of `comparison`, and `comparison` must lie inside
// `unary`, because the offsets below are subtracted from each other.
std::optional<Fix> comparison_negation_fix(const LintContext& context, const SyntaxNode& unary,
                                           const SyntaxNode& comparison, const syntax::SyntaxToken& op,
                                           std::string_view negated) {
  if (!allows_bare_comparison(unary)) return std::nullopt;
  syntax::TextRange kept = comparison.range();
  const std::array ranges = {rewrite::KeptRange{kept.start, kept.end}};
  // The comparison is the kept range, so `!(a #= why =# == b)` passes with its comment intact. A
  // comment between `!(` and the first operand lies outside that range and blocks the fix.
  if (rewrite::has_comment_outside(unary, ranges)) return std::nullopt;
  std::string_view text = context.text();
  std::string content;
  // The operator is cut out by offset. In `if !(status == :ok)` the comparison spans 5 to 18 and
  // its operator 12 to 14, so the pieces are `status `, `!=` and ` :ok`, which join to `status !=
  // :ok`.
  content.append(text.substr(kept.start, op.range().start - kept.start));
  content.append(negated);
  content.append(text.substr(op.range().end, kept.end - op.range().end));
  // The replaced range is that of the whole negation, 3 to 19 in the same example, so `!(` and `)`
  // go along with the old operator.
  return Fix{fmt::format("Rewrite as `{}`", negated), std::move(content), unary.range().start, unary.range().end,
             Applicability::Safe};
}

// Holds no state. check_node settles whether there is a finding, and comparison_negation_fix
// settles separately whether it carries a rewrite.
class ComparisonNegation final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag `!` applied to a parenthesized equality test, which Julia spells with a single operator: "
           "`!(a == b)` is `a != b`, `!(a === b)` is `a !== b`, and both read back the other way. The Unicode "
           "spellings `≠`, `≡`, and `≢` collapse the same way.\n"
           "\n"
           "The rewrite is exact rather than merely equivalent-in-practice: Base defines `!=(x, y) = !(x == y)` "
           "and `!==(x, y) = !(x === y)`, so the two spellings agree on every input by construction.\n"
           "\n"
           "Only the equality family is reported. The orderings are left alone because `<` and `>=` are "
           "independent methods rather than negations of each other, and they disagree on exactly the inputs a "
           "partial order is partial about: `!(NaN < 1)` is `true` while `NaN >= 1` is `false`. The broadcast "
           "forms `a .== b` and `.!x` are containers of values rather than tests, and a comparison chain "
           "(`a == b == c`) has no two-operand rewrite, so none of them is flagged.\n"
           "\n"
           "The rule reports a safe fix that reuses the comparison's own source text with the operator swapped, "
           "so spacing and any comment between the operands survive. The fix is withheld — the finding still "
           "stands — when a comment sits in the deleted `!(` or `)`, and when the negation sits somewhere a bare "
           "comparison would rebind, as in `x + !(a == b)`.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // Matches the Applicability set in comparison_negation_fix; a change to one needs the same
  // change to the other.
  FixOffer fix_offer() const override { return FixOffer::Safe; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  // Peels the expression from the outside in: the `!`, the parentheses, the binary form, then its
  // operator. Any layer that does not fit ends the check without a finding.
  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& unary = element.as_node();
    // `.!x` is the broadcast operator, another token.
    if (operator_kind(unary) != SyntaxKind::BANG) return;
    std::optional<syntax::Expr> operand = syntax::child_expr(unary);
    // The operand must be a parenthesized expression itself, so `!isempty(xs)` and `!done` stop
    // here.
    if (!operand || !operand->is<syntax::ParenExpr>()) return;
    // A chain `a == b == c` is no binary form, and `!((a == b))` holds a
    // parenthesized expression.
    std::optional<syntax::Expr> inner = syntax::child_expr(operand->syntax());
    if (!inner || !inner->is<syntax::BinaryExpr>()) return;
    const SyntaxNode& comparison = inner->syntax();
    std::optional<syntax::OperatorToken> op = syntax::operator_token(comparison);
    if (!op) return;
    // This lookup is what limits the rule to the equality family: `!(a < b)` has come through
    // every earlier step and stops here with none.
    std::optional<std::string_view> negated = negated_operator(op->syntax());
    if (!negated) return;
    // The message shows the general pattern with `a` and `b` in place of the real operands. For
    // `===` it reads: write the comparison directly: `!(a === b)` is `a !== b`.
    Diagnostic diagnostic = Diagnostic::make(
        ID, unary.range().start, unary.range().end,
        fmt::format("write the comparison directly: `!(a {} b)` is `a {} b`", op->syntax().text(), *negated));
    // The fix is optional. For `x + !(a == b)` it is none, and the diagnostic goes out without a
    // rewrite.
    if (std::optional<Fix> fix = comparison_negation_fix(context, unary, comparison, op->syntax(), *negated)) {
      diagnostic.fixes.push_back(std::move(*fix));
    }
    out.push_back(std::move(diagnostic));
  }
};

}  // namespace

std::unique_ptr<const Rule> comparison_negation_rule() { return std::make_unique<ComparisonNegation>(); }

}  // namespace quelm::linter::rules
