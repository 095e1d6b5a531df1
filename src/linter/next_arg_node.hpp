#pragma once
// The argument nodes among a node's children, one at a time: over the
// children of `f(a, b; k = 1)`'s argument list, the ARG nodes in order,
// whatever stands between them.

#include <optional>

#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"
#include "tree/walk.hpp"

namespace quelm::linter {

using ChildNodes = tree::BasicChildNodes<syntax::SyntaxNode>;

// The next child of kind ARG, skipping the others; none once the children
// are used up, and none again on every later call.
inline std::optional<syntax::SyntaxNode> next_arg_node(ChildNodes& children) {
  while (std::optional<syntax::SyntaxNode> child = children.next())
    if (child->kind() == syntax::SyntaxKind::ARG) return child;
  return std::nullopt;
}

}  // namespace quelm::linter
