#pragma once
// The safe mode's reading of a projection: a tree of atoms and lists in flat
// storage. Nodes sit in one vector, children before their list; a list's
// children are a range of `child_ids`. Atoms are views into the token text
// they were read from (keep it alive and in place), or into `owned_atoms` for
// the atoms that canonicalisation rewrote. Every walk over a tree is
// iterative: projections nest tens of thousands of levels deep.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::format {

struct SExprNode {
  // An atom's text; empty for a list.
  std::string_view atom;
  // A list's children: child_ids[first, first + count).
  uint32_t first = 0;
  uint32_t count = 0;
  bool is_list = false;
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

// Reads one s-expression from tokens[position] on and moves `position` past
// it. None when no token is left, at a stray ")" and when a list is not
// closed.
std::optional<SExpr> parse_sexpr(std::span<const std::string_view> tokens, size_t& position);

// Whether the trees differ: in the kind of a node, an atom's bytes or a
// list's length.
bool sexpr_differs(const SExpr& a, const SExpr& b);

}  // namespace quelm::format
