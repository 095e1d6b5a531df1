// Flags a `@test` whose asserted expression shows no comparison, connective
// or predicate call:
//
//   @test result       # reported: what does the test assert of it?
//   @test isempty(x)   # a call may well be Boolean: not reported
//
// Off by default: a bare Boolean value is valid, and Julia's types do not
// say which values are Boolean.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/test_context.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::ExprTag;
using syntax::SyntaxKind;

constexpr std::string_view ID = "test-bare-expression";

constexpr std::array KINDS = {SyntaxKind::MACRO_CALL};

constexpr std::array EXAMPLES = {
    RuleExample{"A bare value hides what relationship the test asserts:", "using Test\n@test result\n"},
};

// The relational and connective operators, plain and dotted; the Unicode
// comparisons are taken by is_comparison_operator.
constexpr std::array ASSERTION_OPERATORS = {
    SyntaxKind::EQ_EQ,        SyntaxKind::NOT_EQ,
    SyntaxKind::EQ_EQ_EQ,     SyntaxKind::NOT_EQ_EQ,
    SyntaxKind::LT,           SyntaxKind::LE,
    SyntaxKind::GT,           SyntaxKind::GE,
    SyntaxKind::AND_AND,      SyntaxKind::OR_OR,
    SyntaxKind::SUBTYPE,      SyntaxKind::SUPERTYPE,
    SyntaxKind::DOT_EQ_EQ,    SyntaxKind::DOT_NOT_EQ,
    SyntaxKind::DOT_EQ_EQ_EQ, SyntaxKind::DOT_NOT_EQ_EQ,
    SyntaxKind::DOT_LT,       SyntaxKind::DOT_LE,
    SyntaxKind::DOT_GT,       SyntaxKind::DOT_GE,
    SyntaxKind::DOT_SUBTYPE,  SyntaxKind::DOT_SUPERTYPE,
};

bool has_assertion_operator(const syntax::SyntaxNode& binary) {
  if (syntax::is_comparison_operator(binary)) return true;
  std::optional<syntax::OperatorToken> op = syntax::operator_token(binary);
  return op && std::ranges::find(ASSERTION_OPERATORS, op->syntax().kind()) != ASSERTION_OPERATORS.end();
}

// Calls and macro calls count as possibly Boolean; `a & b`, `a.b`, `x[1]`
// and a bare name do not.
bool is_assertion_shaped(const syntax::Expr& expr) {
  const syntax::SyntaxNode& node = expr.syntax();
  switch (expr.tag()) {
    case ExprTag::BinaryExpr: return has_assertion_operator(node);
    case ExprTag::CallExpr:
    case ExprTag::DotCallExpr:
    case ExprTag::MacroCall: return true;
    case ExprTag::UnaryExpr: {
      std::optional<syntax::OperatorToken> op = syntax::operator_token(node);
      return op && op->syntax().kind() == SyntaxKind::BANG;
    }
    case ExprTag::ParenExpr: {
      std::optional<syntax::Expr> inner = syntax::child_expr(node);
      return inner && is_assertion_shaped(*inner);
    }
    case ExprTag::Other: return node.kind() == SyntaxKind::COMPARISON_EXPR;
    default: return false;
  }
}

// The kinds that is_assertion_shaped takes whatever their parts.
bool has_assertion_kind(SyntaxKind kind) {
  return kind == SyntaxKind::CALL_EXPR || kind == SyntaxKind::DOT_CALL_EXPR || kind == SyntaxKind::MACRO_CALL ||
         kind == SyntaxKind::COMPARISON_EXPR;
}

class TestBareExpression final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override {
    return "Flag an `@test` argument that has no syntactic comparison, Boolean connective, or predicate call—for "
           "example, `@test ready`. Calls and nested macro calls are treated conservatively as potentially "
           "Boolean. The rule only matches the real `Test.@test` macro after a visible, file-local Test load. It "
           "is disabled by default because Julia's dynamic types make bare Boolean values valid, and it offers no "
           "fix.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& context, Diagnostics& out) const override {
    if (!element.is_node()) return;
    const tree::GreenNode* candidate = asserted_candidate(element.as_node());
    if (candidate == nullptr || has_assertion_kind(syntax::syntax_kind_from_raw(candidate->kind))) return;
    std::optional<syntax::Expr> asserted = asserted_test_expression(element.as_node(), context);
    if (!asserted || is_assertion_shaped(*asserted)) return;
    syntax::TextRange range = asserted->syntax().range();
    out.push_back(Diagnostic::make(ID, range.start, range.end, "this assertion has no comparison or predicate"));
  }
};

}  // namespace

std::unique_ptr<const Rule> test_bare_expression_rule() { return std::make_unique<TestBareExpression>(); }

}  // namespace quelm::linter::rules
