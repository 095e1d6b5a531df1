#pragma once
// Sequences over the tree: children, ancestors, preorder walks with enter and
// leave events, descendants and tokens. Each is a generator with
// `advance()` (false at the end, and again after it) and `current()`, usable in a range-for loop;
// `next()` gives a copy of the next item. The current item is stepped in
// place, so keep a copy of anything needed after the next step.
//
// `N`, `T` and `E` are the node, token and element handles (raw or typed).

#include <optional>
#include <vector>

#include "tree/cursor.hpp"

namespace quelm::tree {

enum class WalkKind : uint8_t { Enter, Leave };

template <class I>
struct WalkEvent {
  WalkKind kind;
  I item;
};

// The shared part of every generator: range-for support, `next`, `advance_by`.
template <class Derived, class Item>
class GeneratorBase {
 public:
  std::optional<Item> next() {
    if (!self().advance()) return std::nullopt;
    return self().current();
  }
  // Skips n items; returns how many steps were missing (0 when all n were made).
  size_t advance_by(size_t n) {
    for (size_t done = 0; done < n; ++done)
      if (!self().advance()) return n - done;
    return 0;
  }

  class iterator {
   public:
    explicit iterator(Derived* gen) : gen_(gen) { step(); }
    const Item& operator*() const { return gen_->current(); }
    const Item* operator->() const { return &gen_->current(); }
    iterator& operator++() {
      step();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return gen_ == nullptr; }

   private:
    void step() {
      if (!gen_->advance()) gen_ = nullptr;
    }
    Derived* gen_;
  };
  iterator begin() { return iterator(&self()); }
  std::default_sentinel_t end() { return {}; }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};

// Child nodes in order (tokens skipped).
template <class N>
class BasicChildNodes : public GeneratorBase<BasicChildNodes<N>, N> {
 public:
  explicit BasicChildNodes(const Node& parent) : current_(N(parent)) {}
  bool advance() {
    bool moved = fresh_ ? Steps::to_first_child(current_) : (current_ && Steps::to_next_sibling(current_));
    fresh_ = false;
    if (!moved) current_ = N();
    return moved;
  }
  const N& current() const { return current_; }

 private:
  N current_;
  bool fresh_ = true;
};

// The child nodes of one kind, in order: `f(a, b)`'s ARGs among its children.
template <class N>
class BasicChildNodesOfKind : public GeneratorBase<BasicChildNodesOfKind<N>, N> {
 public:
  BasicChildNodesOfKind(const Node& parent, RawKind kind) : children_(parent), kind_(kind) {}
  bool advance() {
    while (children_.advance())
      if (children_.current().raw_kind() == kind_) return true;
    return false;
  }
  const N& current() const { return children_.current(); }

 private:
  BasicChildNodes<N> children_;
  RawKind kind_;
};

// Child nodes and tokens in order.
template <class E>
class BasicChildElements : public GeneratorBase<BasicChildElements<E>, E> {
 public:
  explicit BasicChildElements(const Node& parent) { current_.node_slot() = parent; }
  bool advance() {
    Node& node = current_.node_slot();
    Token& token = current_.token_slot();
    bool moved = fresh_ ? (node && Steps::to_first_child_or_token(node, token))
                        : (current_ && Steps::to_next_sibling_or_token(node, token));
    fresh_ = false;
    if (!moved) current_ = E();
    return moved;
  }
  const E& current() const { return current_; }

 private:
  E current_;
  bool fresh_ = true;
};

// The node itself, then its parent, up to the root.
template <class N>
class BasicAncestors : public GeneratorBase<BasicAncestors<N>, N> {
 public:
  explicit BasicAncestors(N start) : current_(std::move(start)) {}
  bool advance() {
    if (fresh_) {
      fresh_ = false;
      return bool(current_);
    }
    if (current_ && Steps::to_parent(current_)) return true;
    current_ = N();
    return false;
  }
  const N& current() const { return current_; }

 private:
  N current_;
  bool fresh_ = true;
};

// Enter and leave events of every node below `start`, itself included.
template <class N>
class BasicPreorder : public GeneratorBase<BasicPreorder<N>, WalkEvent<N>> {
 public:
  explicit BasicPreorder(N start)
      : start_green_(&start.green()), start_offset_(start.offset()), current_{WalkKind::Enter, std::move(start)} {}

  bool advance() {
    if (state_ != Running) return state_ == Fresh ? (state_ = Running, true) : false;
    Node& node = current_.item;
    if (current_.kind == WalkKind::Enter) {
      if (skip_ || !Steps::to_first_child(node)) current_.kind = WalkKind::Leave;
      skip_ = false;
      return true;
    }
    if (&node.green() == start_green_ && node.offset() == start_offset_) {
      state_ = Done;
      current_.item = N();
      return false;
    }
    if (Steps::to_next_sibling(node))
      current_.kind = WalkKind::Enter;
    else
      Steps::to_parent(node);
    return true;
  }
  const WalkEvent<N>& current() const { return current_; }
  // After an Enter event: the next event is that node's Leave.
  void skip_subtree() { skip_ = current_.kind == WalkKind::Enter; }

 private:
  enum State : uint8_t { Fresh, Running, Done };
  const GreenNode* start_green_;
  uint32_t start_offset_;
  WalkEvent<N> current_;
  State state_ = Fresh;
  bool skip_ = false;
};

// Enter and leave events of every node and token below `start`.
template <class E>
class BasicPreorderWithTokens : public GeneratorBase<BasicPreorderWithTokens<E>, WalkEvent<E>> {
 public:
  explicit BasicPreorderWithTokens(const Node& start) : start_green_(&start.green()), start_offset_(start.offset()) {
    current_.kind = WalkKind::Enter;
    current_.item.node_slot() = start;
  }

  bool advance() {
    if (state_ != Running) return state_ == Fresh ? (state_ = Running, true) : false;
    Node& node = current_.item.node_slot();
    Token& token = current_.item.token_slot();
    if (current_.kind == WalkKind::Enter) {
      if (skip_ || token || !Steps::to_first_child_or_token(node, token)) current_.kind = WalkKind::Leave;
      skip_ = false;
      return true;
    }
    if (node && &node.green() == start_green_ && node.offset() == start_offset_) {
      state_ = Done;
      current_.item = E();
      return false;
    }
    if (Steps::to_next_sibling_or_token(node, token))
      current_.kind = WalkKind::Enter;
    else
      Steps::to_parent(node, token);
    return true;
  }
  const WalkEvent<E>& current() const { return current_; }
  void skip_subtree() { skip_ = current_.kind == WalkKind::Enter; }

 private:
  enum State : uint8_t { Fresh, Running, Done };
  const GreenNode* start_green_;
  uint32_t start_offset_;
  WalkEvent<E> current_;
  State state_ = Fresh;
  bool skip_ = false;
};

// Every node below `start` in preorder, `start` first.
template <class N>
class BasicDescendants : public GeneratorBase<BasicDescendants<N>, N> {
 public:
  explicit BasicDescendants(N start) : walk_(std::move(start)) {}
  bool advance() {
    while (walk_.advance())
      if (walk_.current().kind == WalkKind::Enter) return true;
    return false;
  }
  const N& current() const { return walk_.current().item; }

 private:
  BasicPreorder<N> walk_;
};

// Every token below `start` in document order.
template <class E>
class BasicTokens : public GeneratorBase<BasicTokens<E>, std::remove_cvref_t<decltype(std::declval<E>().as_token())>> {
 public:
  explicit BasicTokens(const Node& start) : walk_(start) {}
  bool advance() {
    while (walk_.advance())
      if (walk_.current().kind == WalkKind::Enter && walk_.current().item.is_token()) return true;
    return false;
  }
  const auto& current() const { return walk_.current().item.as_token(); }

 private:
  BasicPreorderWithTokens<E> walk_;
};

// Advances a sequence of child elements up to its next token of `kind` and
// tells whether there was one; child nodes are passed over, not entered. On a
// fresh sequence: whether the node has a direct token of that kind.
template <class E>
bool advance_to_token(BasicChildElements<E>& elements, RawKind kind) {
  while (elements.advance())
    if (elements.current().is_token() && elements.current().raw_kind() == kind) return true;
  return false;
}

// The node and every sibling node after it, in order; empty for no node.
template <class N>
std::vector<N> node_and_following_siblings(const N& node) {
  std::vector<N> nodes;
  if (!node) return nodes;
  nodes.push_back(node);
  N sibling = node;
  while (Steps::to_next_sibling(sibling)) nodes.push_back(sibling);
  return nodes;
}

using ChildNodes = BasicChildNodes<Node>;
using ChildNodesOfKind = BasicChildNodesOfKind<Node>;
using ChildElements = BasicChildElements<Element>;
using Ancestors = BasicAncestors<Node>;
using Preorder = BasicPreorder<Node>;
using PreorderWithTokens = BasicPreorderWithTokens<Element>;
using Descendants = BasicDescendants<Node>;
using Tokens = BasicTokens<Element>;

inline ChildNodes children(const Node& node) { return ChildNodes(node); }
inline ChildNodesOfKind children_of_kind(const Node& node, RawKind kind) { return ChildNodesOfKind(node, kind); }
inline ChildElements children_with_tokens(const Node& node) { return ChildElements(node); }
inline Ancestors ancestors(const Node& node) { return Ancestors(node); }
inline Preorder preorder(const Node& node) { return Preorder(node); }
inline PreorderWithTokens preorder_with_tokens(const Node& node) { return PreorderWithTokens(node); }
inline Descendants descendants(const Node& node) { return Descendants(node); }
inline Tokens tokens(const Node& node) { return Tokens(node); }

}  // namespace quelm::tree
