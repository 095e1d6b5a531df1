/*
 * Gives the raw Node, Token and Element handles a language's own kind type without storing
 * anything beyond the raw handle. A navigation call runs the raw method of the base class, and the
 * result becomes typed through the implicit constructor from the raw handle. Tree walks do the
 * same lazily: ConvertedGenerator pulls one raw item at a time and hands it to the `from` function
 * of the output type. TypedNodePtr stands apart from the handles, since it keeps a kind and a
 * range instead of a node and has to be resolved against a root.
 */
#pragma once
// Typed handles over the red layer for one kind enumeration. A language is a
// struct with `using Kind = ...;`, `static Kind kind_from_raw(RawKind)` and
// `static RawKind kind_to_raw(Kind)`. The typed handles are the raw handles
// (they derive from them) plus `kind()`, and their navigation keeps the type.

#include <utility>

#include "tree/cursor.hpp"

namespace quelm::tree {

// TypedNode names both types in its aliases and return types before they are defined. This works
// because its member bodies are instantiated on use, when both are complete.
template <class Lang>
class TypedToken;
template <class Lang>
class TypedElement;

// A generator whose items are converted to another type.
template <class Gen, class Out>
class ConvertedGenerator {
 public:
  explicit ConvertedGenerator(Gen gen) : gen_(std::move(gen)) {}
  // Out must have a static `from` that accepts the raw item. The end of the raw generator is
  // passed on as nullopt, so no Out is made for it.
  std::optional<Out> next() {
    auto item = gen_.next();
    if (!item) return std::nullopt;
    return Out::from(std::move(*item));
  }
  // This is the generator itself and not a copy, so advancing it also moves what next() gives
  // afterwards.
  Gen& inner() { return gen_; }

 private:
  Gen gen_;
};

// T is the typed handle and Raw the handle it is made from. Only the item is converted; the enter
// or leave mark passes through unchanged.
template <class T, class Raw>
struct TypedWalkEvent {
  WalkKind kind;
  T item;
  static TypedWalkEvent from(WalkEvent<Raw> event) { return {event.kind, T(std::move(event.item))}; }
};

// The methods here hide those of Node and do not override them, so a call through a `Node&` gives
// raw handles again.
template <class Lang>
class TypedNode : public Node {
 public:
  using Kind = typename Lang::Kind;
  using TokenType = TypedToken<Lang>;
  using ElementType = TypedElement<Lang>;

  TypedNode() = default;
  // Left implicit because the navigation methods below return raw handles and rely on this
  // conversion. The node must come from a tree whose raw kinds belong to Lang, as the type system
  // cannot tell trees of two languages apart.
  TypedNode(Node raw) : Node(std::move(raw)) {}
  static TypedNode from(Node raw) { return TypedNode(std::move(raw)); }

  Kind kind() const { return Lang::kind_from_raw(raw_kind()); }

  // The `Node::` qualifier is needed here and in the methods below: without it each would call
  // itself. An empty raw handle simply becomes an empty typed one.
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

  // ChildNodes is built from the Node part of this handle, then wrapped for conversion, then
  // wrapped again so that a range-based for can run over it. The other walks below are layered the
  // same way.
  auto children() const { return GeneratorRange(ConvertedGenerator<ChildNodes, TypedNode>(ChildNodes(*this))); }
  auto children_with_tokens() const {
    return GeneratorRange(ConvertedGenerator<ChildElements, ElementType>(ChildElements(*this)));
  }
  auto ancestors() const { return GeneratorRange(ConvertedGenerator<Ancestors, TypedNode>(Ancestors(*this))); }
  auto descendants() const {
    return GeneratorRange(ConvertedGenerator<Descendants, TypedNode>(Descendants(*this)));
  }
  auto tokens() const { return GeneratorRange(ConvertedGenerator<Tokens, TokenType>(Tokens(*this))); }
  auto preorder() const {
    return GeneratorRange(ConvertedGenerator<Preorder, TypedWalkEvent<TypedNode, Node>>(Preorder(*this)));
  }
  // An item can be a node or a token, so the events carry ElementType; callers test is_node()
  // before as_node() or as_token().
  auto preorder_with_tokens() const {
    return GeneratorRange(
        ConvertedGenerator<PreorderWithTokens, TypedWalkEvent<ElementType, Element>>(PreorderWithTokens(*this)));
  }
};

template <class Lang>
class TypedToken : public Token {
 public:
  using Kind = typename Lang::Kind;
  TypedToken() = default;
  TypedToken(Token raw) : Token(std::move(raw)) {}
  static TypedToken from(Token raw) { return TypedToken(std::move(raw)); }

  Kind kind() const { return Lang::kind_from_raw(raw_kind()); }
  TypedNode<Lang> parent() const { return Token::parent(); }
  TypedToken next_token() const { return Token::next_token(); }
  TypedToken prev_token() const { return Token::prev_token(); }
  // Defined below TypedElement, whose converting constructor turns the raw Element into the
  // result.
  TypedElement<Lang> next_sibling_or_token() const;
  TypedElement<Lang> prev_sibling_or_token() const;
  TypedNode<Lang> replace_with(GreenTokenPtr replacement) const {
    return Token::replace_with(std::move(replacement));
  }
};

template <class Lang>
class TypedElement : public Element {
 public:
  using Kind = typename Lang::Kind;
  TypedElement() = default;
  TypedElement(Element raw) : Element(std::move(raw)) {}
  // The inner Node(...) drops the typed layer, so that Element is built from a raw handle. With
  // the token constructor below, this lets a typed node or token be passed where a TypedElement is
  // expected.
  TypedElement(TypedNode<Lang> node) : Element(Node(std::move(node))) {}
  TypedElement(TypedToken<Lang> token) : Element(Token(std::move(token))) {}
  static TypedElement from(Element raw) { return TypedElement(std::move(raw)); }

  Kind kind() const { return Lang::kind_from_raw(raw_kind()); }
  TypedNode<Lang> as_node() const { return Element::as_node(); }
  TypedToken<Lang> as_token() const { return Element::as_token(); }
  TypedNode<Lang> parent() const { return Element::parent(); }
  TypedElement next_sibling_or_token() const { return Element::next_sibling_or_token(); }
  TypedElement prev_sibling_or_token() const { return Element::prev_sibling_or_token(); }
};

template <class Lang>
TypedElement<Lang> TypedToken<Lang>::next_sibling_or_token() const {
  return Token::next_sibling_or_token();
}

template <class Lang>
TypedElement<Lang> TypedToken<Lang>::prev_sibling_or_token() const {
  return Token::prev_sibling_or_token();
}

template <class Lang>
struct TypedTokenAtOffset {
  TypedToken<Lang> left;
  TypedToken<Lang> right;
  size_t count() const { return (left ? 1 : 0) + (right ? 1 : 0); }
  // Refers into this struct, so it must not outlive it. With neither side set it refers to the
  // empty `right`; check count() first where that matters.
  const TypedToken<Lang>& first() const { return left ? left : right; }
};

template <class Lang>
TypedTokenAtOffset<Lang> token_at_offset(const TypedNode<Lang>& node, uint32_t offset) {
  // The cast selects the raw overload. With the typed node as argument this template would be the
  // better match and would call itself.
  TokenAtOffset raw = token_at_offset(static_cast<const Node&>(node), offset);
  return {std::move(raw.left), std::move(raw.right)};
}

template <class Lang>
TypedElement<Lang> covering_element(const TypedNode<Lang>& node, TextRange range) {
  return covering_element(static_cast<const Node&>(node), range);
}

// A stable reference to a node by kind and range: found again in a newer
// tree as long as a node of that kind still spans exactly that range.
template <class Lang>
struct TypedNodePtr {
  typename Lang::Kind kind;
  TextRange range;

  static TypedNodePtr of(const TypedNode<Lang>& node) { return {node.kind(), node.range()}; }
  // The search compares raw kinds, so kind_to_raw must undo kind_from_raw for every kind that is
  // to be found again.
  TypedNode<Lang> to_node(const TypedNode<Lang>& root) const {
    return find_node(root, Lang::kind_to_raw(kind), range);
  }
  // Compares kind and range alone, so pointers taken from different trees can be equal.
  friend bool operator==(const TypedNodePtr&, const TypedNodePtr&) = default;
};

}  // namespace quelm::tree
