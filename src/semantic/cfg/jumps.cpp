// Jumps, guarded jumps, label names and clause bodies.

#include "semantic/cfg/jumps.hpp"

#include "syntax/typed_tree.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;
using tree::GreenElementRef;
using tree::GreenNode;

namespace {

bool is_throwing_callee(std::string_view name) { return name == "throw" || name == "rethrow" || name == "error"; }

bool is_node_of_kind(GreenElementRef child, SyntaxKind kind) {
  return !child->is_token && child->kind == syntax::raw_kind(kind);
}

// The first child node of `node` of that kind.
const GreenNode* child_of_kind(const GreenNode& node, SyntaxKind kind) {
  for (uint32_t i = 0; i < node.child_count(); ++i)
    if (is_node_of_kind(node.child(i), kind)) return node.child_node(i);
  return nullptr;
}

// The index of the call's MACRO_NAME child; the child count without one.
uint32_t macro_name_index(const GreenNode& call) {
  uint32_t index = 0;
  while (index < call.child_count() && !is_node_of_kind(call.child(index), SyntaxKind::MACRO_NAME)) ++index;
  return index;
}

// The text of the first (`first` true) or last direct IDENT token.
std::optional<std::string_view> ident_text(const GreenNode& node, bool first) {
  for (uint32_t k = 0; k < node.child_count(); ++k) {
    GreenElementRef child = node.child(first ? k : node.child_count() - 1 - k);
    if (child->is_token && child->kind == syntax::raw_kind(SyntaxKind::IDENT)) return child->as_token()->text();
  }
  return std::nullopt;
}

// The IDENT of the call's first child expression when that is a plain name:
// `f` of `f(x)`; nothing for `Base.f(x)` or `(f)(x)`.
std::optional<std::string_view> plain_callee(const GreenNode& call) {
  for (GreenElementRef child : call.children()) {
    if (child->is_token || syntax::Expr::expr_tag_of(child->kind) == syntax::typed_detail::NO_EXPR) continue;
    if (child->kind != syntax::raw_kind(SyntaxKind::NAME)) return std::nullopt;
    return ident_text(*child->as_node(), true);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Jump> classify_jump(const GreenNode& node) {
  switch (syntax::syntax_kind_from_raw(node.kind)) {
    case SyntaxKind::RETURN_EXPR: return Jump{JumpKind::Exit, {}};
    case SyntaxKind::BREAK_EXPR: return Jump{JumpKind::Break, {}};
    case SyntaxKind::CONTINUE_EXPR: return Jump{JumpKind::Continue, {}};
    case SyntaxKind::CALL_EXPR: {
      std::optional<std::string_view> callee = plain_callee(node);
      if (callee && is_throwing_callee(*callee)) return Jump{JumpKind::Exit, {}};
      return std::nullopt;
    }
    case SyntaxKind::MACRO_CALL: {
      std::optional<std::string_view> label = label_argument(node, "goto");
      if (label) return Jump{JumpKind::Goto, *label};
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

std::optional<GuardedJump> conditional_jump(GreenSpot binary) {
  GreenSpot node = binary;
  // A chain of right operands is walked in a loop: `a || b || c || return`.
  while (node.is(SyntaxKind::BINARY_EXPR)) {
    const GreenNode& green = node.node();
    if (!has_child_token(green, SyntaxKind::AND_AND) && !has_child_token(green, SyntaxKind::OR_OR)) return std::nullopt;
    // The second child node, whatever its kind.
    GreenSpot right;
    for (uint32_t i = 0, nodes = 0; i < green.child_count() && !right; ++i)
      if (!green.child_is_token(i) && nodes++ == 1) right = node.child(i);
    if (!right) return std::nullopt;
    if (std::optional<Jump> jump = classify_jump(right.node())) return GuardedJump{right, *jump};
    node = right;
  }
  return std::nullopt;
}

std::optional<std::string_view> macro_word(const GreenNode& call) {
  uint32_t index = macro_name_index(call);
  if (index == call.child_count()) return std::nullopt;
  return ident_text(*call.child_node(index), false);
}

std::optional<std::string_view> label_argument(const GreenNode& call, std::string_view word) {
  uint32_t index = macro_name_index(call);
  if (index == call.child_count()) return std::nullopt;
  std::optional<std::string_view> found = ident_text(*call.child_node(index), false);
  if (!found || *found != word) return std::nullopt;
  // Trivia between the name and its argument are tokens: the next node is the argument.
  ++index;
  while (index < call.child_count() && call.child_is_token(index)) ++index;
  if (index == call.child_count()) return std::nullopt;
  const GreenNode& argument = *call.child_node(index);
  if (argument.kind == syntax::raw_kind(SyntaxKind::NAME)) return ident_text(argument, true);
  if (argument.kind != syntax::raw_kind(SyntaxKind::ARG_LIST)) return std::nullopt;
  const GreenNode* arg = child_of_kind(argument, SyntaxKind::ARG);
  const GreenNode* name = arg ? child_of_kind(*arg, SyntaxKind::NAME) : nullptr;
  if (!name) return std::nullopt;
  return ident_text(*name, true);
}

GreenSpot clause_body_block(GreenSpot node, SyntaxKind clause) {
  GreenSpot found = child_node_of_kind(node, clause);
  return found ? child_node_of_kind(found, SyntaxKind::BLOCK) : GreenSpot{};
}

}  // namespace quelm::semantic
