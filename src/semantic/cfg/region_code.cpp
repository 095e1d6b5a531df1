// Labels and macro calls of a region's own code.

#include "semantic/cfg/region_code.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "semantic/cfg/jumps.hpp"

namespace quelm::semantic {

using syntax::SyntaxKind;

namespace {

using tree::GreenNode;

bool is_macro_call(const GreenNode& node) { return node.kind == syntax::raw_kind(SyntaxKind::MACRO_CALL); }

// A `@goto` or `@label`, with a label name or without.
bool is_goto_or_label(const GreenNode& node) {
  if (!is_macro_call(node)) return false;
  std::optional<std::string_view> word = macro_word(node);
  return word == "goto" || word == "label";
}

// Calls `visit` on every node below `node` (not `node` itself) in preorder,
// not entering nested region owners, until it answers true. The walk reads
// the green tree and makes no handles.
template <class Visit>
void walk_region_code(const GreenNode& node, Visit visit) {
  std::vector<std::pair<const GreenNode*, uint32_t>> stack;
  stack.reserve(32);
  stack.emplace_back(&node, 0);
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next == parent->child_count()) {
      stack.pop_back();
      continue;
    }
    const tree::GreenHeader* child = parent->child(next++);
    if (child->is_token || is_region_owner_kind(syntax::syntax_kind_from_raw(child->kind))) continue;
    if (visit(*child->as_node())) return;
    stack.emplace_back(child->as_node(), 0);
  }
}

}  // namespace

bool is_region_owner_kind(SyntaxKind kind) {
  return kind == SyntaxKind::FUNCTION_DEF || kind == SyntaxKind::MACRO_DEF || kind == SyntaxKind::MODULE_DEF ||
         kind == SyntaxKind::DO_EXPR;
}

void collect_label_names(const GreenNode& node, LabelNames& names) {
  walk_region_code(node, [&](const GreenNode& child) {
    if (!is_macro_call(child)) return false;
    if (auto label = label_argument(child, "label")) names.insert(*label);
    return false;
  });
}

bool has_opaque_macro(const GreenNode& node) {
  bool found = false;
  walk_region_code(node, [&](const GreenNode& child) {
    found = is_macro_call(child) && !is_label_macro(child);
    return found;
  });
  return found;
}

bool has_goto_or_label(const GreenNode& node) {
  bool found = false;
  walk_region_code(node, [&](const GreenNode& child) {
    found = is_goto_or_label(child);
    return found;
  });
  return found;
}

RegionCode scan_region_code(const GreenNode& body) {
  RegionCode code;
  walk_region_code(body, [&](const GreenNode& child) {
    if (!is_macro_call(child)) return false;
    code.goto_or_label = code.goto_or_label || is_goto_or_label(child);
    if (auto label = label_argument(child, "label"))
      code.labels.insert(*label);
    else if (!label_argument(child, "goto"))
      code.opaque_macro = true;
    return false;
  });
  return code;
}

}  // namespace quelm::semantic
