#include "formatter/verify/sexpr_tree.hpp"

#include <algorithm>
#include <utility>

namespace quelm::format {

bool SExpr::has_head(uint32_t id, std::string_view head) const {
  const SExprNode& node = nodes[id];
  if (!node.is_list || node.count == 0) return false;
  const SExprNode& first_element = nodes[child_ids[node.first]];
  return !first_element.is_list && first_element.atom == head;
}

std::optional<SExpr> parse_sexpr(std::span<const std::string_view> tokens, size_t& position) {
  SExpr tree;
  tree.nodes.reserve(tokens.size() - std::min(position, tokens.size()));
  // The elements read so far of the lists still open, innermost last, and
  // where each open list's elements begin among them.
  std::vector<uint32_t> elements;
  std::vector<size_t> open_lists;
  while (position < tokens.size()) {
    std::string_view token = tokens[position++];
    if (token == "(") {
      open_lists.push_back(elements.size());
      continue;
    }
    SExprNode node;
    if (token == ")") {
      if (open_lists.empty()) return std::nullopt;
      size_t begin = open_lists.back();
      open_lists.pop_back();
      node.is_list = true;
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

bool sexpr_differs(const SExpr& a, const SExpr& b) {
  std::vector<std::pair<uint32_t, uint32_t>> pending{{a.root, b.root}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    const SExprNode& p = a.nodes[x];
    const SExprNode& q = b.nodes[y];
    if (p.is_list != q.is_list) return true;
    if (!p.is_list) {
      if (p.atom != q.atom) return true;
      continue;
    }
    if (p.count != q.count) return true;
    std::span<const uint32_t> left = a.children(x);
    std::span<const uint32_t> right = b.children(y);
    for (size_t i = left.size(); i-- > 0;) pending.emplace_back(left[i], right[i]);
  }
  return false;
}

}  // namespace quelm::format
