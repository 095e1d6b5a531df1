/*
 * Answers two questions about flat trees, such as those parse_sexpr builds: whether a list starts
 * with a given atom, and whether two trees differ.
 */
#include "formatter/verify/sexpr_tree.hpp"

#include <algorithm>
#include <utility>

namespace quelm::format {

bool SExpr::has_head(uint32_t id, std::string_view head) const {
  const SExprNode& node = nodes[id];
  if (!node.is_list() || node.count == 0) return false;
  const SExprNode& first_element = nodes[child_ids[node.first]];
  return !first_element.is_list() && first_element.atom == head;
}

bool sexpr_differs(const SExpr& a, const SExpr& b) {
  std::vector<std::pair<uint32_t, uint32_t>> pending{{a.root, b.root}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    const SExprNode& p = a.nodes[x];
    const SExprNode& q = b.nodes[y];
    if (p.is_list() != q.is_list()) return true;
    if (!p.is_list()) {
      if (p.atom != q.atom) return true;
      continue;
    }
    if (p.count != q.count) return true;
    std::span<const uint32_t> left = a.children(x);
    std::span<const uint32_t> right = b.children(y);
    // Equal counts, checked above, keep right[i] in range. Pushing from the last child makes the
    // first one pop next, so the trees are compared in preorder.
    for (size_t i = left.size(); i-- > 0;) pending.emplace_back(left[i], right[i]);
  }
  return false;
}

}  // namespace quelm::format
