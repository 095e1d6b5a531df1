// Jumps, guarded jumps, label names and clause bodies.

#include "semantic/cfg/jumps.hpp"

#include "syntax/accessors.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

bool is_throwing_callee(std::string_view name) { return name == "throw" || name == "rethrow" || name == "error"; }

using tree::GreenElementRef;
using tree::GreenNode;

bool is_node_of_kind(GreenElementRef child, SyntaxKind kind) {
  return !child->is_token && child->kind == syntax::raw_kind(kind);
}

// The first child node of `node` of that kind.
const GreenNode* child_of_kind(const GreenNode& node, SyntaxKind kind) {
  for (uint32_t i = 0; i < node.child_count(); ++i)
    if (is_node_of_kind(node.child(i), kind)) return node.child(i)->as_node();
  return nullptr;
}

// The text of the first (`first` true) or last direct IDENT token.
std::optional<std::string_view> ident_text(const GreenNode& node, bool first) {
  for (uint32_t k = 0; k < node.child_count(); ++k) {
    GreenElementRef child = node.child(first ? k : node.child_count() - 1 - k);
    if (child->is_token && child->kind == syntax::raw_kind(SyntaxKind::IDENT)) return child->as_token()->text();
  }
  return std::nullopt;
}

}  // namespace

std::optional<Jump> classify_jump(const SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::RETURN_EXPR: return Jump{JumpKind::Exit, {}};
    case SyntaxKind::BREAK_EXPR: return Jump{JumpKind::Break, {}};
    case SyntaxKind::CONTINUE_EXPR: return Jump{JumpKind::Continue, {}};
    case SyntaxKind::CALL_EXPR: {
      std::optional<syntax::SyntaxToken> callee = syntax::child_name_ident(node);
      if (callee && is_throwing_callee(callee->text())) return Jump{JumpKind::Exit, {}};
      return std::nullopt;
    }
    case SyntaxKind::MACRO_CALL: {
      std::optional<std::string_view> label = macro_label_argument(node, "goto");
      if (label) return Jump{JumpKind::Goto, *label};
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::optional<GuardedJump> conditional_jump(const SyntaxNode& binary) {
  SyntaxNode node = binary;
  // A chain of right operands is walked in a loop: `a || b || c || return`.
  while (node.kind() == SyntaxKind::BINARY_EXPR) {
    if (!syntax::child_token(node, SyntaxKind::AND_AND) && !syntax::child_token(node, SyntaxKind::OR_OR))
      return std::nullopt;
    std::optional<SyntaxNode> right = syntax::second_child_node(node);
    if (!right) return std::nullopt;
    if (std::optional<Jump> jump = classify_jump(*right)) return GuardedJump{*right, *jump};
    node = *right;
  }
  return std::nullopt;
}

std::optional<std::string_view> label_argument(const GreenNode& call, std::string_view word) {
  uint32_t index = 0;
  while (index < call.child_count() && !is_node_of_kind(call.child(index), SyntaxKind::MACRO_NAME)) ++index;
  if (index == call.child_count()) return std::nullopt;
  std::optional<std::string_view> macro_word = ident_text(*call.child(index)->as_node(), false);
  if (!macro_word || *macro_word != word) return std::nullopt;
  // Trivia between the name and its argument are tokens: the next node is the argument.
  ++index;
  while (index < call.child_count() && call.child(index)->is_token) ++index;
  if (index == call.child_count()) return std::nullopt;
  const GreenNode& argument = *call.child(index)->as_node();
  if (argument.kind == syntax::raw_kind(SyntaxKind::NAME)) return ident_text(argument, true);
  if (argument.kind != syntax::raw_kind(SyntaxKind::ARG_LIST)) return std::nullopt;
  const GreenNode* arg = child_of_kind(argument, SyntaxKind::ARG);
  const GreenNode* name = arg ? child_of_kind(*arg, SyntaxKind::NAME) : nullptr;
  if (!name) return std::nullopt;
  return ident_text(*name, true);
}

std::optional<std::string_view> macro_label_argument(const SyntaxNode& node, std::string_view word) {
  return label_argument(node.green(), word);
}

std::optional<SyntaxNode> clause_body_block(const SyntaxNode& node, SyntaxKind clause) {
  for (const SyntaxNode& child : node.children())
    if (child.kind() == clause) return syntax::child_block(child);
  return std::nullopt;
}

}  // namespace quelm::semantic
