#pragma once
// How the construct rules read their node: one pass over the children,
// spaces and line breaks stepped over, every other token and every child
// node offered to the rule, which refuses what its shape does not hold.

#include <optional>

#include "syntax/kinds.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// Calls `on_token(kind)` for each token that is not WHITESPACE or NEWLINE
// and `on_node(child)` for each child node, in order; false as soon as one
// of them returns false.
template <class OnToken, class OnNode>
bool scan_construct(const syntax::SyntaxNode& node, OnToken&& on_token, OnNode&& on_node) {
  for (const syntax::SyntaxElement& child : node.children_with_tokens()) {
    if (child.is_node()) {
      if (!on_node(child.as_node())) return false;
      continue;
    }
    syntax::SyntaxKind kind = child.kind();
    if (kind == syntax::SyntaxKind::WHITESPACE || kind == syntax::SyntaxKind::NEWLINE) continue;
    if (!on_token(kind)) return false;
  }
  return true;
}

// Marks a keyword that may stand once; false when it stood already.
inline bool note_once(bool& seen) {
  if (seen) return false;
  seen = true;
  return true;
}

// Fills an empty slot; false when it holds a node already.
inline bool fill_slot(syntax::SyntaxNode& slot, const syntax::SyntaxNode& node) {
  if (slot) return false;
  slot = node;
  return true;
}

// What most constructs are made of: an opening keyword, once; a head (the
// signature, condition or bindings), once and before the body; the BLOCK,
// once; and "end".
struct ConstructParts {
  std::optional<syntax::SyntaxKind> opener;
  bool end = false;
  syntax::SyntaxNode head;
  syntax::SyntaxNode body;

  // The opening keyword when `is_opener`, else END_KW; false for any other
  // token and for a second opener.
  bool take_token(syntax::SyntaxKind kind, bool is_opener) {
    if (is_opener) {
      if (opener) return false;
      opener = kind;
      return true;
    }
    end = end || kind == syntax::SyntaxKind::END_KW;
    return kind == syntax::SyntaxKind::END_KW;
  }

  // The head when `is_head`, else the BLOCK; false for any other node and
  // for a part out of place.
  bool take_node(const syntax::SyntaxNode& child, bool is_head) {
    if (is_head) return !body && fill_slot(head, child);
    return child.kind() == syntax::SyntaxKind::BLOCK && fill_slot(body, child);
  }

  // The opener, the body and "end" were all seen, and the head if it must be.
  bool complete(bool head_needed) const { return opener && body && end && (head || !head_needed); }
};

// Reads a construct made of its parts alone; `is_opener(kind)` tells its
// keyword, `is_head(kind)` its head. False for anything else.
template <class IsOpener, class IsHead>
bool read_construct_parts(const syntax::SyntaxNode& node, ConstructParts& parts, IsOpener&& is_opener,
                          IsHead&& is_head) {
  return scan_construct(
      node, [&](syntax::SyntaxKind kind) { return parts.take_token(kind, is_opener(kind)); },
      [&](const syntax::SyntaxNode& child) { return parts.take_node(child, is_head(child.kind())); });
}

}  // namespace quelm::format
