#pragma once
// The walk both passes take through a subtree. Most nodes only hand the pass
// on to their children (a call, a block, `if`); for them the walk reads the
// green tree alone and makes no handle. A node's handle is made only when
// the pass asks for it, together with the handles of the ancestors it
// needs, so a walk through a large function body costs a handle only at the
// nodes that have a rule of their own.
//
// The walk recurses on the nesting of the nodes it passes through, which the
// parser keeps within about 2,000 levels; its frames stay small.

#include <cstdint>
#include <utility>

#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

// A node met by a walk: its kind, green node and place are at hand; its
// handle is made on first use and kept for the node's descendants. Lives on
// the walk's stack for as long as the walk is at or below the node.
class WalkedNode {
 public:
  // A node that already has a handle, which must outlive this one.
  explicit WalkedNode(const syntax::SyntaxNode& node) : green_(&node.green()), handle_(&node), offset_(node.offset()) {}
  // The child at `index` of `parent`, a node.
  WalkedNode(const WalkedNode& parent, uint32_t index)
      : green_(static_cast<const tree::GreenNode*>(parent.green_->child(index))),
        parent_(&parent),
        index_(index),
        offset_(parent.offset_ + parent.green_->child_offset(index)) {}
  WalkedNode(const WalkedNode&) = delete;
  WalkedNode& operator=(const WalkedNode&) = delete;

  // The kind is read at every node: only a number out of range goes to the
  // checked conversion, which fails.
  syntax::SyntaxKind kind() const {
    if (green_->kind >= syntax::SYNTAX_KIND_COUNT) [[unlikely]]
      return syntax::syntax_kind_from_raw(green_->kind);
    return static_cast<syntax::SyntaxKind>(green_->kind);
  }
  const tree::GreenNode& green() const { return *green_; }
  uint32_t offset() const { return offset_; }
  syntax::TextRange range() const { return {offset_, offset_ + green_->text_len}; }

  const syntax::SyntaxNode& node() const {
    if (!handle_) {
      tree::Element child = tree::make_child(parent_->node(), index_);
      made_ = syntax::SyntaxNode(std::move(child.node_slot()));
      handle_ = &made_;
    }
    return *handle_;
  }
  // The handle, for the rules that take one: `read_name(builder, node, scope)`.
  operator const syntax::SyntaxNode&() const { return node(); }

 private:
  const tree::GreenNode* green_;
  const WalkedNode* parent_ = nullptr;
  mutable const syntax::SyntaxNode* handle_ = nullptr;
  mutable syntax::SyntaxNode made_;
  uint32_t index_ = 0;
  uint32_t offset_;
};

// Calls `each(child)` on every child node of `node`, in document order.
template <class Each>
void for_each_child_node(const WalkedNode& node, const Each& each) {
  const tree::GreenNode& green = node.green();
  for (uint32_t i = 0, count = green.child_count(); i < count; ++i)
    if (!green.child_is_token(i)) each(WalkedNode(node, i));
}

// Calls `each(statement)` on every statement of a parenthesised block
// `(a; b; c)`. The parser keeps the first statement as a child of the
// PAREN_BLOCK and each later one inside a PARAMETERS node of its `;`; a
// statement `name = value` is a KEYWORD_ARG there, as in a call, which the
// passes take as the assignment it is.
template <class Each>
void for_each_block_statement(const WalkedNode& block, const Each& each) {
  for_each_child_node(block, [&](const WalkedNode& child) {
    if (child.kind() == syntax::SyntaxKind::PARAMETERS)
      for_each_child_node(child, each);
    else
      each(child);
  });
}

// Calls `own_part(child)` on every child node of `node` and, where it returns
// true, on that child's children in turn, in document order.
template <class OwnPart>
void walk_below(const WalkedNode& node, const OwnPart& own_part) {
  const tree::GreenNode& green = node.green();
  for (uint32_t i = 0, count = green.child_count(); i < count; ++i) {
    if (green.child_is_token(i)) continue;
    WalkedNode child(node, i);
    if (own_part(child)) walk_below(child, own_part);
  }
}

}  // namespace quelm::semantic
