#pragma once
// The safe mode's reading of a projection: a tree of atoms and lists in flat
// storage. Nodes sit in one vector, children before their list; a list's
// children are a range of `child_ids`. Atoms are views into the token text
// they were read from (keep it alive and in place), or into `owned_atoms` for
// the atoms that canonicalisation rewrote. Every walk over a tree is
// iterative: projections nest tens of thousands of levels deep.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::format {

struct SExprNode {
  // An atom's text (a view of some text, even when empty); a view of
  // nothing for a list.
  std::string_view atom;
  // A list's children: child_ids[first, first + count).
  uint32_t first = 0;
  uint32_t count = 0;

  bool is_list() const { return atom.data() == nullptr; }
};

struct SExpr {
  std::vector<SExprNode> nodes;
  std::vector<uint32_t> child_ids;
  std::deque<std::string> owned_atoms;
  uint32_t root = 0;

  std::span<const uint32_t> children(uint32_t id) const {
    return std::span(child_ids).subspan(nodes[id].first, nodes[id].count);
  }
  // Whether node `id` is a list whose first element is the atom `head`.
  bool has_head(uint32_t id, std::string_view head) const;
};

// Reads one s-expression from the tokens that `next(token)` gives one by
// one (false after the last), and stops after it. None when no token is
// left, at a stray ")" and when a list is not closed.
// `nodes` is room for that many nodes.
template <class NextToken>
std::optional<SExpr> parse_sexpr(NextToken&& next, size_t nodes = 0);

// Whether the trees differ: in the kind of a node, an atom's bytes or a
// list's length.
bool sexpr_differs(const SExpr& a, const SExpr& b);

template <class NextToken>
std::optional<SExpr> parse_sexpr(NextToken&& next, size_t nodes) {
  SExpr tree;
  tree.nodes.reserve(nodes);
  // The elements read so far of the lists still open, innermost last, and
  // where each open list's elements begin among them.
  std::vector<uint32_t> elements;
  std::vector<size_t> open_lists;
  for (std::string_view token; next(token);) {
    if (token == "(") {
      open_lists.push_back(elements.size());
      continue;
    }
    SExprNode node;
    if (token == ")") {
      if (open_lists.empty()) return std::nullopt;
      size_t begin = open_lists.back();
      open_lists.pop_back();
      node.first = static_cast<uint32_t>(tree.child_ids.size());
      node.count = static_cast<uint32_t>(elements.size() - begin);
      tree.child_ids.insert(tree.child_ids.end(), elements.begin() + static_cast<ptrdiff_t>(begin), elements.end());
      elements.resize(begin);
    } else {
      node.atom = token;
    }
    auto id = static_cast<uint32_t>(tree.nodes.size());
    tree.nodes.push_back(node);
    if (open_lists.empty()) {
      tree.root = id;
      return tree;
    }
    elements.push_back(id);
  }
  return std::nullopt;
}

}  // namespace quelm::format
