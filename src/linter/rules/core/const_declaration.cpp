/*
 * Finds the modifier of a `const` by looking at its parent and then its children, and walks up the
 * parents to detect quoted or macro code.
 */
#include "linter/rules/core/const_declaration.hpp"

#include <array>

namespace quelm::linter::rules {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

constexpr std::array KINDS = {SyntaxKind::CONST_STMT};

bool is_modifier(SyntaxKind kind) { return kind == SyntaxKind::GLOBAL_STMT || kind == SyntaxKind::LOCAL_STMT; }

}  // namespace

// The span views a constant with static storage, so it stays valid after the call.
std::span<const SyntaxKind> const_statement_kinds() { return KINDS; }

ConstDeclaration const_modifier(const SyntaxNode& const_stmt) {
  if (SyntaxNode parent = const_stmt.parent(); parent && is_modifier(parent.kind())) return {parent, parent.kind()};
  for (const SyntaxNode& child : const_stmt.children()) {
    if (is_modifier(child.kind())) return {const_stmt, child.kind()};
  }
  return {const_stmt, std::nullopt};
}

bool is_shielded(const SyntaxNode& node) {
  // Starts at the parent, so the node's own kind never shields it.
  for (SyntaxNode above = node.parent(); above; above = above.parent()) {
    switch (above.kind()) {
      case SyntaxKind::QUOTE_EXPR:
      case SyntaxKind::QUOTE_SYM:
      case SyntaxKind::MACRO_CALL: return true;
      default: break;
    }
  }
  return false;
}

}  // namespace quelm::linter::rules
