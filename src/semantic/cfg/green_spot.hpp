#pragma once
// What the control-flow lowering reads instead of red handles: a green
// element and the absolute offset it starts at. Copying one costs nothing
// and touches no reference count; the tree it points into outlives it.

#include <cstdint>

#include "syntax/kinds.hpp"
#include "tree/green.hpp"

namespace quelm::semantic {

struct GreenSpot {
  const tree::GreenHeader* element = nullptr;  // null: absent
  uint32_t offset = 0;

  explicit operator bool() const { return element != nullptr; }
  bool is_token() const { return element->is_token; }
  // Token and node kinds share one numbering, so the kind alone decides.
  bool is(syntax::SyntaxKind kind) const { return element != nullptr && element->kind == syntax::raw_kind(kind); }
  syntax::SyntaxKind kind() const { return syntax::syntax_kind_from_raw(element->kind); }
  // A node's green; stops on a token.
  const tree::GreenNode& node() const { return *element->as_node(); }
  tree::TextRange range() const { return {offset, offset + element->text_len}; }

  GreenSpot child(uint32_t index) const { return {node().child(index), offset + node().child_offset(index)}; }
};

// The first child node of that kind, or an absent spot.
GreenSpot child_node_of_kind(GreenSpot node, syntax::SyntaxKind kind);

// Whether the node has a child token of that kind.
bool has_child_token(const tree::GreenNode& node, syntax::SyntaxKind kind);

}  // namespace quelm::semantic
