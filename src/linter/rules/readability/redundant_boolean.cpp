// Flags a test compared against a boolean literal, and a conditional whose
// arms are the two literals:
//
//   isdir(p) == true   # reported, `isdir(p)` (unsafe: `==` is overloadable)
//   (a < b) == false   # reported, `!(a < b)`
//   x.valid == false   # not reported: `x.valid` may be no `Bool`
//   c ? false : true   # reported, `!c` (safe: `?:` demands a `Bool`)

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/readability/bool_valued.hpp"
#include "linter/rules/readability/operand_text.hpp"
#include "linter/rules/rewrite.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::Expr;
using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Shared by id() and by the diagnostics of both checks, so a finding carries the same name the
// rule answers to.
constexpr std::string_view ID = "redundant-boolean";

// check_node sends a ternary to one check and everything else to the other, so a kind added here
// would land in check_comparison unless the dispatch changes too.
constexpr std::array KINDS = {SyntaxKind::BINARY_EXPR, SyntaxKind::TERNARY_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"A conditional over the two literals is its own test:", "ready = queue_started(q) ? true : false\n"},
    RuleExample{"Comparing a test to a boolean literal restates it:",
                "if isempty(queue) == false\n    process(queue)\nend\n"},
};

// What replaces the node: the surviving operand, negated or not.
struct Survivor {
  // The expression whose source text outlives the rewrite: the test of a conditional, or the side
  // of a comparison that is not the literal.
  Expr operand;
  // True when the original yields the opposite of the operand, as in `c ? false : true`.
  bool negated;
};

// Cuts the operand from the file's text and returns an owned string, because the result is moved
// into a Fix while the view only points into that text. For `(a < b) == false` the operand is `(a
// < b)` and the result `!(a < b)`. Parentheses are added on the negated path alone; a plain
// survivor is copied as written.
std::string replacement_text(const LintContext& context, const Survivor& survivor) {
  std::string_view text = source_text(context.text(), survivor.operand.syntax());
  return survivor.negated ? negated_operand_text(survivor.operand, text) : std::string(text);
}

// Both checks quote the replacement inside a one-line message, so an operand spanning several
// lines switches them to a wording without the code. The fix still carries the full text.
bool holds_line_break(std::string_view text) { return text.find('\n') != std::string_view::npos; }

// The fix keeps the operand's text and drops everything around it.
bool keeps_comments(const SyntaxNode& node, const Survivor& survivor) {
  // A comment inside the operand is copied along with it, so just the rest of the node is
  // searched. In `c #= why =# ? true : false` the comment lies outside `c` and would be lost,
  // which makes the result false.
  syntax::TextRange kept = survivor.operand.syntax().range();
  const std::array ranges = {rewrite::KeptRange{kept.start, kept.end}};
  return !rewrite::has_comment_outside(node, ranges);
}

// Reads the ternary by position: first child expression the test, second and third the arms. For
// `c ? false : true` the taken arm is `false` and the other `true`, so the survivor is `c`,
// negated.
void check_conditional(const SyntaxNode& node, const LintContext& context, Diagnostics& out) {
  std::optional<syntax::SyntaxToken> taken = boolean_literal_token(syntax::second_child_expr(node));
  if (!taken) return;
  std::optional<syntax::SyntaxToken> other = boolean_literal_token(syntax::third_child_expr(node));
  // Equal arms such as `c ? true : true` give the same value whatever the test is, so the test
  // cannot stand in for them. Past this line the arms are known to be opposite, and the taken arm
  // alone decides the negation.
  if (!other || other->kind() == taken->kind()) return;
  std::optional<Expr> test = syntax::child_expr(node);
  if (!test) return;
  Survivor survivor{*test, taken->kind() == SyntaxKind::FALSE_KW};
  std::string replacement = replacement_text(context, survivor);
  // The message has to be formatted here, before the fix below moves the replacement away.
  std::string body = !holds_line_break(replacement) ? fmt::format("this conditional just yields `{}`", replacement)
                     : survivor.negated             ? "this conditional just yields the negation of its test"
                                                    : "this conditional just yields its test";
  Diagnostic diagnostic = Diagnostic::make(ID, node.range().start, node.range().end, std::move(body));
  // A comment that would be lost withholds the fix, not the finding: the diagnostic is pushed
  // either way.
  if (keeps_comments(node, survivor)) {
    diagnostic.fixes.push_back(Fix{survivor.negated ? "Replace the conditional with the negation of its test"
                                                    : "Replace the conditional with its test",
                                   std::move(replacement), node.range().start, node.range().end, Applicability::Safe});
  }
  out.push_back(std::move(diagnostic));
}

// Handles `==` and `!=` with a boolean literal on exactly one side. The other side survives,
// provided gives_bool accepts it; otherwise nothing is reported.
void check_comparison(const SyntaxNode& node, const LintContext& context, Diagnostics& out) {
  // `===`, `.==` and the rest are other tokens; a chain is no binary form.
  std::optional<SyntaxKind> op = operator_kind(node);
  // An empty optional compares unequal to both kinds, so a node without a recognised operator also
  // leaves here, and the dereference below has a value.
  if (op != SyntaxKind::EQ_EQ && op != SyntaxKind::NOT_EQ) return;
  SyntaxKind kind = *op;
  std::optional<Expr> left = syntax::child_expr(node);
  std::optional<Expr> right = syntax::second_child_expr(node);
  if (!left || !right) return;
  std::optional<syntax::SyntaxToken> left_literal = boolean_literal_token(left);
  std::optional<syntax::SyntaxToken> right_literal = boolean_literal_token(right);
  // Exactly one literal: `true == true` leaves no operand.
  if (left_literal.has_value() == right_literal.has_value()) return;
  // Binds to whichever optional holds the literal, without a copy. Both optionals are locals of
  // this function, so the reference stays valid through the last message.
  const syntax::SyntaxToken& literal = left_literal ? *left_literal : *right_literal;
  // With exactly one literal present, a token that is not `true` must be `false`.
  bool is_true = literal.kind() == SyntaxKind::TRUE_KW;
  // The negation is an exclusive or of operator and literal. `x == true` gives true != true, so
  // `x` stays; `x == false` gives true != false, so `!x`; `x != true` gives false != true, so
  // `!x`; `x != false` gives false != false, so `x`. The literal's side plays no part in it and
  // merely selects which operand is kept.
  Survivor survivor{left_literal ? *right : *left, (kind == SyntaxKind::EQ_EQ) != is_true};
  // Comparing anything else to `true` asks whether it is that Bool.
  if (!gives_bool(context, survivor.operand)) return;
  std::string replacement = replacement_text(context, survivor);
  std::string body = !holds_line_break(replacement)
                         ? fmt::format("comparing to `{}` is redundant: write `{}`", literal.text(), replacement)
                         : fmt::format("comparing to `{}` is redundant: use {}", literal.text(),
                                       survivor.negated ? "its negation" : "the operand itself");
  Diagnostic diagnostic = Diagnostic::make(ID, node.range().start, node.range().end, std::move(body));
  if (keeps_comments(node, survivor)) {
    // Marked unsafe even though gives_bool has passed, unlike the conditional's fix. The replaced
    // range is the whole comparison, the same one the diagnostic covers.
    diagnostic.fixes.push_back(Fix{fmt::format("Drop the comparison to `{}`", literal.text()), std::move(replacement),
                                   node.range().start, node.range().end, Applicability::Unsafe});
  }
  out.push_back(std::move(diagnostic));
}

// Has no fields, so what a check reports depends on its arguments alone.
class RedundantBoolean final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a test compared against a boolean literal, or a conditional whose two arms are the literals "
           "themselves. `x == true` and `x != false` are `x`; `x == false` and `x != true` are `!x`; "
           "`c ? true : false` is `c` and `c ? false : true` is `!c`. Because `==` and `!=` are symmetric, the "
           "mirrored spellings (`true == x`) collapse the same way.\n"
           "\n"
           "This is distinct from `constant-condition`, which owns the literal-*as*-test case (`if true`), where "
           "the branch is decided before the code runs.\n"
           "\n"
           "The two halves do not ship the same fix. The conditional rewrite is reported as a safe fix: `?:` "
           "requires a `Bool` test, so on every input that does not throw, `c ? true : false` hands back that very "
           "`Bool`. The comparison rewrite is reported as an unsafe fix, because `==` is not identity — it promotes "
           "across the numeric tower (`1 == true` is `true`), answers `missing` for `missing`, and is overloadable "
           "— so the two spellings agree only when the operand is already a `Bool`. A "
           "comparison is therefore reported only when its operand is known to be one: a comparison, a negation, "
           "`&&` or `||`, an `isa` or `in` test, or a call of a Base predicate such as `isempty`; "
           "`opts[:color] == true` may well compare a `Symbol` or a tuple, and is left alone.\n"
           "\n"
           "The deliberate `===` / `!==`, the broadcast `.==` / `.!=`, and a comparison chain are left alone, as "
           "are a comparison of two boolean literals (no operand survives it) and a conditional whose arms agree "
           "(constant rather than redundant).\n"
           "\n"
           "The fix reuses the surviving operand's own source text, parenthesizing it when a bare `!` would rebind "
           "(`a + b == false` becomes `!(a + b)`). It is withheld — the finding still stands — when a comment sits "
           "in the replaced span outside that operand.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  // Has to agree with the checks: check_conditional attaches safe fixes and check_comparison
  // unsafe ones.
  FixOffer fix_offer() const override { return FixOffer::SafeOrUnsafe; }
  // The span points at a namespace-scope constant, so it remains valid after the call returns. The
  // same holds for examples().
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    // An element can be a token as well as a node, and as_node() below is meant for nodes.
    if (!element.is_node()) return;
    const SyntaxNode& node = element.as_node();
    if (node.kind() == SyntaxKind::TERNARY_EXPR) {
      check_conditional(node, context, out);
    } else {
      check_comparison(node, context, out);
    }
  }
};

}  // namespace

// The class sits in the unnamed namespace, so other translation units obtain the rule through this
// function.
std::unique_ptr<const Rule> redundant_boolean_rule() { return std::make_unique<RedundantBoolean>(); }

}  // namespace quelm::linter::rules
