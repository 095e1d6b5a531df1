// Flags a `true` or `false` literal used as the test of an `if`, `elseif`
// or `while`, or as an operand of `&&` or `||`:
//
//   if true ... end           # reported
//   ok = false && check(x)    # reported
//   while true ... end        # the idiomatic endless loop, not reported

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/macro_arguments.hpp"
#include "linter/rules/rule_support.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;
using syntax::SyntaxToken;

constexpr std::string_view ID = "constant-condition";

constexpr std::array KINDS = {SyntaxKind::CONDITION, SyntaxKind::BINARY_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"A literal `if` test always takes the branch:", "if true\n    println(\"always\")\nend\n"},
    RuleExample{"A literal operand decides `&&` at parse time:", "ok = false && check(x)\n"},
};

// Quoted code and `@static` branches are chosen on purpose. The arguments of
// a macro that does not run them as code are the macro's to read, as in
// `@expression(model, true && false)`.
bool is_exempt(const SyntaxNode& node) {
  for (const SyntaxNode& ancestor : node.ancestors()) {
    SyntaxKind kind = ancestor.kind();
    if (kind == SyntaxKind::QUOTE_EXPR || kind == SyntaxKind::QUOTE_SYM) return true;
    if (kind != SyntaxKind::MACRO_CALL) continue;
    std::string_view name = macro_last_ident(ancestor);
    if (name == "static" || !(is_base_code_macro(name) || is_test_code_macro(name))) return true;
  }
  return false;
}

void check_condition(const SyntaxNode& condition, Diagnostics& out) {
  std::optional<syntax::Expr> test = syntax::child_expr_unparenthesized(condition);
  std::optional<SyntaxToken> constant = boolean_literal_token(test);
  if (!constant) return;
  bool in_while = condition.parent() && condition.parent().kind() == SyntaxKind::WHILE_EXPR;
  if (in_while && constant->kind() == SyntaxKind::TRUE_KW) return;
  if (is_exempt(condition)) return;
  syntax::TextRange range = test->syntax().range();
  out.push_back(
      Diagnostic::make(ID, range.start, range.end, fmt::format("this condition is always `{}`", constant->text())));
}

void check_short_circuit(const SyntaxNode& binary, Diagnostics& out) {
  std::optional<SyntaxKind> op_kind = operator_kind(binary);
  if (op_kind != SyntaxKind::AND_AND && op_kind != SyntaxKind::OR_OR) return;
  std::optional<syntax::OperatorToken> op = syntax::operator_token(binary);
  if (!op) return;
  SyntaxKind kind = op->syntax().kind();
  if (kind != SyntaxKind::AND_AND && kind != SyntaxKind::OR_OR) return;
  // Parentheses are not looked through here: `(true) && x` is left alone.
  bool exempt_known = false;
  for (const std::optional<syntax::Expr>& operand : {syntax::child_expr(binary), syntax::second_child_expr(binary)}) {
    std::optional<SyntaxToken> constant = boolean_literal_token(operand);
    if (!constant) continue;
    // The ancestor walk runs only for the few nodes that have a finding.
    if (!exempt_known && is_exempt(binary)) return;
    exempt_known = true;
    syntax::TextRange range = operand->syntax().range();
    out.push_back(
        Diagnostic::make(ID, range.start, range.end,
                         fmt::format("`{}` has a constant `{}` operand", op->syntax().text(), constant->text())));
  }
}

class ConstantCondition final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a `true`/`false` literal used as an `if`/`elseif`/`while` test or as an operand of the "
           "short-circuit `&&`/`||`. The branch or short-circuit is decided before the code runs, so the literal "
           "is usually leftover debugging or a mistyped name. `while true` is exempt as Julia's idiomatic "
           "infinite loop. No fix: removing the constant means restructuring the branch.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& /*context*/,
                  Diagnostics& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& node = element.as_node();
    if (node.kind() == SyntaxKind::CONDITION) {
      check_condition(node, out);
    } else {
      check_short_circuit(node, out);
    }
  }
};

}  // namespace

std::unique_ptr<const Rule> constant_condition_rule() { return std::make_unique<ConstantCondition>(); }

}  // namespace quelm::linter::rules
