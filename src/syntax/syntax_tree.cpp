/*
 * Tells identifier-like nodes by their kind alone, except that an ERROR is judged by its first
 * child node and fails when it has none.
 */
#include "syntax/syntax_tree.hpp"

namespace quelm::syntax {

bool is_identifier_like(const SyntaxNode& node) {
  switch (node.kind()) {
    case SyntaxKind::NONSTANDARD_IDENTIFIER:
    case SyntaxKind::INTERPOLATION:
    case SyntaxKind::NAME:
    case SyntaxKind::OPERATOR_ATOM: return true;
    case SyntaxKind::ERROR: {
      SyntaxNode first = node.first_child();
      return first && first.kind() == SyntaxKind::OPERATOR_ATOM;
    }
    default: return false;
  }
}

}  // namespace quelm::syntax
