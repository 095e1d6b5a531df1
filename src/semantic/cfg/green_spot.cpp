// Child lookups over green spots.

#include "semantic/cfg/green_spot.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

// Looks through direct children only, by raw kind: one lookup gives the first matching node as a
// spot with its absolute offset, the other tells whether a matching token exists.
GreenSpot child_node_of_kind(GreenSpot node, SyntaxKind kind) {
  const tree::GreenNode& green = node.node();
  for (uint32_t i = 0; i < green.child_count(); ++i)
    if (!green.child_is_token(i) && green.child_kind(i) == syntax::raw_kind(kind)) return node.child(i);
  return {};
}

bool has_child_token(const tree::GreenNode& node, SyntaxKind kind) {
  for (tree::GreenElementRef child : node.children())
    if (child->is_token && child->kind == syntax::raw_kind(kind)) return true;
  return false;
}

}  // namespace quelm::semantic
