/*
 * Rewrites a tree in place so that two spellings of one program compare equal. Top-level groups
 * are spliced first, then one walk from the root, on an explicit stack, respells floats and
 * unwraps braces. A list is a range of the shared `child_ids`, so a rewrite either overwrites an
 * entry or moves the node to a new range.
 */
#include "formatter/verify/canonicalize.hpp"

#include <vector>

#include "formatter/verify/canonical_float.hpp"

namespace quelm::format {

namespace {

// Gives node `id` new children, written after all others.
void replace_children(SExpr& tree, uint32_t id, std::span<const uint32_t> children) {
  auto first = static_cast<uint32_t>(tree.child_ids.size());
  // `children` must not view `child_ids` itself, which this insert may reallocate.
  tree.child_ids.insert(tree.child_ids.end(), children.begin(), children.end());
  tree.nodes[id].first = first;
  tree.nodes[id].count = static_cast<uint32_t>(children.size());
}

void splice_toplevel_semicolons(SExpr& tree) {
  bool any = false;
  for (uint32_t child : tree.children(tree.root)) any |= tree.has_head(child, "toplevel-;");
  if (!any) return;
  std::vector<uint32_t> spliced;
  for (uint32_t child : tree.children(tree.root)) {
    if (tree.has_head(child, "toplevel-;"))
      spliced.insert(spliced.end(), tree.children(child).begin() + 1, tree.children(child).end());
    else
      spliced.push_back(child);
  }
  replace_children(tree, tree.root, spliced);
}

// `(where T (braces S))` as `(where T S)`, in place.
void unwrap_where_braces(SExpr& tree, uint32_t id) {
  const SExprNode& where = tree.nodes[id];
  // Starts past the head and the left side, so only type parameters lose braces. A count of 2 is
  // the head and one element: `(braces S U)` has 3 and stays.
  for (uint32_t i = where.first + 2; i < where.first + where.count; ++i) {
    uint32_t element = tree.child_ids[i];
    if (tree.nodes[element].count != 2 || !tree.has_head(element, "braces")) continue;
    uint32_t inner = tree.children(element)[1];
    if (tree.has_head(inner, "bracescat")) continue;
    tree.child_ids[i] = inner;
  }
}

}  // namespace

std::optional<SExpr> canonicalize_sexpr(SExpr tree, bool at_top) {
  if (at_top && tree.has_head(tree.root, "toplevel")) splice_toplevel_semicolons(tree);
  // Top down: a list's rewrite looks only at the shape of its elements, which
  // the rewrites below it keep.
  std::vector<uint32_t> pending{tree.root};
  while (!pending.empty()) {
    uint32_t id = pending.back();
    pending.pop_back();
    SExprNode& node = tree.nodes[id];
    if (!node.is_list()) {
      CanonicalFloat value = canonical_float_atom(node.atom);
      if (value.verdict == FloatAtomVerdict::NotFinite) return std::nullopt;
      if (value.verdict == FloatAtomVerdict::Rewritten)
        node.atom = tree.owned_atoms.emplace_back(std::move(value.text));
      continue;
    }
    if (tree.has_head(id, "var") || tree.has_head(id, "char")) continue;
    // Unwrapped before the children are read, so the walk goes on into the parameter and not the
    // dropped braces.
    if (tree.has_head(id, "where")) unwrap_where_braces(tree, id);
    std::span<const uint32_t> children = tree.children(id);
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return tree;
}

}  // namespace quelm::format
