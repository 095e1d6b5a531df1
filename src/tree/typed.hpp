/*
 * Lays handles that report kinds in one language's enumeration over the untyped node, token and
 * element handles. Navigation calls the base class version by its qualified name, and the raw
 * result becomes a typed handle on return. These methods hide the base versions, so the static
 * type of a handle decides which set a caller gets. Free functions do the same for lookups by
 * offset or range, and a kind with a range can stand in for a node across trees.
 */
#pragma once
// Typed handles over the red layer for one kind enumeration. A language is a
// struct with `using Kind = ...;`, `static Kind kind_from_raw(RawKind)` and
// `static RawKind kind_to_raw(Kind)`. The typed handles are the raw handles
// (they derive from them and add no state) with `kind()` giving the
// language's kind, and their navigation keeps the type.

#include <utility>

#include "tree/cursor.hpp"
#include "tree/walk.hpp"

namespace quelm::tree {

// Both handles are declared ahead because each names the other in its return types and the element
// alias needs the two.
template <class Lang>
class TypedToken;
template <class Lang>
class TypedNode;
template <class Lang>
using TypedElement = BasicElement<TypedNode<Lang>, TypedToken<Lang>>;

template <class Lang>
class TypedNode : public Node {
 public:
  using Kind = typename Lang::Kind;
  using TokenType = TypedToken<Lang>;
  using ElementType = TypedElement<Lang>;

  TypedNode() = default;
  // Implicit, because navigation relies on it to turn a raw Node into the declared return type.
  // The raw kind is not looked at until kind() is called.
  TypedNode(Node raw) : Node(std::move(raw)) {}

  Kind kind() const { return Lang::kind_from_raw(raw_kind()); }

  TypedNode parent() const { return Node::parent(); }
  TypedNode root() const { return Node::root(); }
  TypedNode first_child() const { return Node::first_child(); }
  TypedNode last_child() const { return Node::last_child(); }
  TypedNode next_sibling() const { return Node::next_sibling(); }
  TypedNode prev_sibling() const { return Node::prev_sibling(); }
  ElementType child_or_token(uint32_t index) const { return Node::child_or_token(index); }
  ElementType first_child_or_token() const { return Node::first_child_or_token(); }
  ElementType last_child_or_token() const { return Node::last_child_or_token(); }
  ElementType next_sibling_or_token() const { return Node::next_sibling_or_token(); }
  ElementType prev_sibling_or_token() const { return Node::prev_sibling_or_token(); }
  TokenType first_token() const { return Node::first_token(); }
  TokenType last_token() const { return Node::last_token(); }
  TypedNode replace_with(GreenNodePtr replacement) const { return Node::replace_with(std::move(replacement)); }
  TypedNode splice_children(uint32_t first, uint32_t end, std::span<const GreenElementPtr> elements) const {
    return Node::splice_children(first, end, elements);
  }

  // Each call builds a new generator with its own position, so nested loops over one node do not
  // disturb each other.
  BasicChildNodes<TypedNode> children() const { return BasicChildNodes<TypedNode>(*this); }
  BasicChildElements<ElementType> children_with_tokens() const { return BasicChildElements<ElementType>(*this); }
  BasicAncestors<TypedNode> ancestors() const { return BasicAncestors<TypedNode>(*this); }
  BasicDescendants<TypedNode> descendants() const { return BasicDescendants<TypedNode>(*this); }
  BasicTokens<ElementType> tokens() const { return BasicTokens<ElementType>(*this); }
  BasicPreorder<TypedNode> preorder() const { return BasicPreorder<TypedNode>(*this); }
  BasicPreorderWithTokens<ElementType> preorder_with_tokens() const {
    return BasicPreorderWithTokens<ElementType>(*this);
  }
};

template <class Lang>
class TypedToken : public Token {
 public:
  using Kind = typename Lang::Kind;
  TypedToken() = default;
  TypedToken(Token raw) : Token(std::move(raw)) {}

  Kind kind() const { return Lang::kind_from_raw(raw_kind()); }
  TypedNode<Lang> parent() const { return Token::parent(); }
  TypedToken next_token() const { return Token::next_token(); }
  TypedToken prev_token() const { return Token::prev_token(); }
  TypedElement<Lang> next_sibling_or_token() const { return Token::next_sibling_or_token(); }
  TypedElement<Lang> prev_sibling_or_token() const { return Token::prev_sibling_or_token(); }
  TypedNode<Lang> replace_with(GreenTokenPtr replacement) const { return Token::replace_with(std::move(replacement)); }
};

template <class Lang>
struct TypedTokenAtOffset {
  TypedToken<Lang> left;
  TypedToken<Lang> right;
  // Empty handles count as zero: with only `right` set this is 0 + 1 = 1, and first() then gives
  // `right`.
  size_t count() const { return (left ? 1 : 0) + (right ? 1 : 0); }
  // The reference points into this struct and must not outlive it. With both sides empty it is the
  // empty `right`.
  const TypedToken<Lang>& first() const { return left ? left : right; }
};

template <class Lang>
TypedTokenAtOffset<Lang> token_at_offset(const TypedNode<Lang>& node, uint32_t offset) {
  TokenAtOffset raw = token_at_offset(static_cast<const Node&>(node), offset);
  return {std::move(raw.left), std::move(raw.right)};
}

template <class Lang>
TypedElement<Lang> covering_element(const TypedNode<Lang>& node, TextRange range) {
  // The cast picks the raw overload. Without it this template would be the better match for a
  // typed node and would call itself without end.
  return covering_element(static_cast<const Node&>(node), range);
}

// A stable reference to a node by kind and range: found again in a newer
// tree as long as a node of that kind still spans exactly that range.
template <class Lang>
struct TypedNodePtr {
  typename Lang::Kind kind;
  TextRange range;

  static TypedNodePtr of(const TypedNode<Lang>& node) { return {node.kind(), node.range()}; }
  // The search works on raw kinds, so the stored kind is mapped back first.
  TypedNode<Lang> to_node(const TypedNode<Lang>& root) const { return find_node(root, Lang::kind_to_raw(kind), range); }
  // Compares kind and range alone, so references taken from two different trees are equal when
  // both fields match.
  friend bool operator==(const TypedNodePtr&, const TypedNodePtr&) = default;
};

}  // namespace quelm::tree
