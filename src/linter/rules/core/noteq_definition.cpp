// Flags a method defined for `!=` or `≠`: Base defines `!=` as `!(==)`, so
// the method belongs to `==`.
//
//   !=(a::Grade, b::Grade) = a.score != b.score   # the head's `!=` reported

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "linter/lint_context.hpp"
#include "linter/rule.hpp"
#include "linter/rules/rule_support.hpp"
#include "semantic/syntax_readers.hpp"
#include "syntax/accessors.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {
namespace {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

constexpr std::string_view ID = "noteq-definition";

constexpr std::array KINDS = {SyntaxKind::FUNCTION_DEF, SyntaxKind::ASSIGNMENT_EXPR};

constexpr std::array EXAMPLES = {
    RuleExample{"Defining `!=` where `==` should carry the method:", "!=(a::Grade, b::Grade) = a.score != b.score\n"},
};

constexpr std::string_view NOT_EQUAL_SIGN = "\u2260";

// Whether a `!=` or `≠` token lies anywhere below: the operator a head
// defines is one of its tokens, so a head without one defines neither.
bool holds_not_equal(const tree::GreenNode& node) {
  for (const tree::GreenElementRef child : node.children()) {
    if (!child->is_token) {
      if (holds_not_equal(*child->as_node())) return true;
      continue;
    }
    SyntaxKind kind = syntax::syntax_kind_from_raw(child->kind);
    if (kind == SyntaxKind::NOT_EQ || (kind == SyntaxKind::UNICODE_OP && child->as_token()->text() == NOT_EQUAL_SIGN))
      return true;
  }
  return false;
}

// The head's immutable node, found as definition_head finds it.
const tree::GreenNode* green_head(const SyntaxNode& node) {
  if (node.kind() == SyntaxKind::FUNCTION_DEF) {
    for (const tree::GreenElementRef child : node.green().children()) {
      if (!child->is_token && child->kind == syntax::raw_kind(SyntaxKind::SIGNATURE))
        return first_child_expr(*child->as_node());
    }
    return nullptr;
  }
  if (operator_kind(node) != SyntaxKind::EQ) return nullptr;
  return first_child_expr(node.green());
}

// The head of `function h ... end` or of `h = ...` with a plain `=`.
std::optional<syntax::Expr> definition_head(const SyntaxNode& node) {
  if (node.kind() == SyntaxKind::FUNCTION_DEF) {
    std::optional<SyntaxNode> signature = syntax::child_signature(node);
    return signature ? syntax::child_expr(*signature) : std::nullopt;
  }
  std::optional<syntax::OperatorToken> op = syntax::operator_token(node);
  if (!op || op->syntax().kind() != SyntaxKind::EQ) return std::nullopt;
  return syntax::child_expr(node);
}

// The operator a head defines: `!=(a, b)`, `(!=)(a, b)`, `Base.:!=(a, b)`,
// or the infix `a != b`.
std::optional<syntax::OperatorToken> defined_operator(const SyntaxNode& head) {
  std::optional<SyntaxNode> core = semantic::split_signature(head).core;
  if (!core) return std::nullopt;
  if (core->kind() == SyntaxKind::CALL_EXPR) return syntax::defined_operator_token(*core);
  if (core->kind() == SyntaxKind::BINARY_EXPR) return syntax::operator_token(*core);
  return std::nullopt;
}

class NoteqDefinition final : public Rule {
 public:
  std::string_view id() const override { return ID; }
  std::string_view description() const override {
    return "Flag a method definition for `!=` (or `≠`). Julia defines `!=` as `const != = !(==)`, so it is not "
           "meant to be overloaded: define `==` instead, and `!=` follows automatically.";
  }
  std::span<const RuleExample> examples() const override { return EXAMPLES; }
  std::span<const SyntaxKind> node_kinds() const override { return KINDS; }

  void check_node(const syntax::SyntaxElement& element, const LintContext& /*context*/,
                  Diagnostics& out) const override {
    if (!element.is_node()) return;
    const tree::GreenNode* green = green_head(element.as_node());
    if (green == nullptr || !holds_not_equal(*green)) return;
    std::optional<syntax::Expr> head = definition_head(element.as_node());
    if (!head) return;
    std::optional<syntax::OperatorToken> op = defined_operator(head->syntax());
    if (!op) return;
    const syntax::SyntaxToken& token = op->syntax();
    bool not_equal = token.kind() == SyntaxKind::NOT_EQ ||
                     (token.kind() == SyntaxKind::UNICODE_OP && token.text() == NOT_EQUAL_SIGN);
    if (!not_equal) return;
    out.push_back(Diagnostic::make(
        ID, token.range().start, token.range().end,
        fmt::format("`{}` is defined as `!(==)` and should not be overloaded; define `==` instead", token.text())));
  }
};

}  // namespace

std::unique_ptr<const Rule> noteq_definition_rule() { return std::make_unique<NoteqDefinition>(); }

}  // namespace quelm::linter::rules
