#pragma once
// The walk both passes take through a subtree. Most nodes only hand the pass
// on to their children (a call, a block, `if`); the walk descends into them in
// place, with one handle stepped through the tree, so no handle is copied
// for them and the recursion grows only at the constructs that have a rule of
// their own.

#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

// Calls `own_part(child)` on every node below `node` in document order; a
// node's children are walked only when the call returns true.
template <class OwnPart>
void walk_below(const syntax::SyntaxNode& node, OwnPart own_part) {
  auto walk = node.preorder();
  walk.advance();  // the node itself
  while (walk.advance()) {
    const auto& event = walk.current();
    if (event.kind == tree::WalkKind::Enter && !own_part(event.item)) walk.skip_subtree();
  }
}

}  // namespace quelm::semantic
