#pragma once
// The red layer of the lossless syntax tree: cursors over a green tree that
// know their absolute offset and their parent.
//
// A `Node` is a reference-counted handle to a small heap record (parent,
// index among the parent's children, absolute offset, green node); a `Token`
// is a value (its parent node, index, offset and green token) and costs no
// allocation. Handles keep their whole tree alive. Records are immutable and
// counted atomically, so handles may be shared between threads.
//
// Nothing here recurses on the depth of the tree: lookups and walks loop, and
// releasing a deep chain of handles is iterative.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tree/green.hpp"

namespace quelm::tree {

class Node;
class Token;
template <class N, class T>
class BasicElement;
using Element = BasicElement<Node, Token>;

struct NodeData {
  std::atomic<uint32_t> refs;
  uint32_t index;          // position among the parent's children
  uint32_t offset;         // absolute start offset
  NodeData* parent;        // holds a reference; null at the root
  const GreenNode* green;  // the root holds a reference to its green node
};

void node_data_release(NodeData* data);

class Node {
 public:
  Node() = default;
  Node(const Node& other) : data_(other.data_) { retain(); }
  Node(Node&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
  Node& operator=(Node other) noexcept {
    std::swap(data_, other.data_);
    return *this;
  }
  ~Node() {
    if (data_) node_data_release(data_);
  }

  // A root handle over a finished green tree.
  static Node new_root(GreenNodePtr green);

  explicit operator bool() const { return data_ != nullptr; }

  RawKind raw_kind() const { return data_->green->kind; }
  RawKind kind() const { return raw_kind(); }
  const GreenNode& green() const { return *data_->green; }
  uint32_t offset() const { return data_->offset; }
  uint32_t text_len() const { return data_->green->text_len; }
  TextRange range() const { return {data_->offset, data_->offset + data_->green->text_len}; }
  // Index among the parent's children (nodes and tokens); 0 for the root.
  uint32_t index() const { return data_->index; }
  uint32_t child_count() const { return data_->green->child_count(); }

  Node parent() const;
  Node root() const;

  Element child_or_token(uint32_t index) const;
  Element first_child_or_token() const;
  Element last_child_or_token() const;
  Element next_sibling_or_token() const;
  Element prev_sibling_or_token() const;
  Node first_child() const;
  Node last_child() const;
  Node next_sibling() const;
  Node prev_sibling() const;

  // The first and last tokens below this node, in document order.
  Token first_token() const;
  Token last_token() const;

  // The concatenated text of every token below.
  std::string text() const { return green().text(); }

  // A new tree in which this node is replaced; returns the new root. The old
  // tree is untouched and shares everything outside the rebuilt path.
  Node replace_with(GreenNodePtr replacement) const;
  // A new tree in which children [first, end) of this node are replaced by
  // `elements`; returns the new root.
  Node splice_children(uint32_t first, uint32_t end, std::span<const GreenElementPtr> elements) const;

  // Same node of the same tree position (green node and offset).
  friend bool operator==(const Node& a, const Node& b) {
    if (!a.data_ || !b.data_) return a.data_ == b.data_;
    return a.data_->green == b.data_->green && a.data_->offset == b.data_->offset;
  }

  NodeData* data() const { return data_; }

 private:
  friend class Token;
  friend struct Steps;
  friend Element make_child(const Node& parent, uint32_t index);
  explicit Node(NodeData* adopted) : data_(adopted) {}
  void retain() const {
    if (data_) data_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  NodeData* data_ = nullptr;
};

class Token {
 public:
  Token() = default;

  explicit operator bool() const { return green_ != nullptr; }

  RawKind raw_kind() const { return green_->kind; }
  RawKind kind() const { return raw_kind(); }
  const GreenToken& green() const { return *green_; }
  std::string_view text() const { return green_->text(); }
  uint32_t offset() const { return offset_; }
  uint32_t text_len() const { return green_->text_len; }
  TextRange range() const { return {offset_, offset_ + green_->text_len}; }
  uint32_t index() const { return index_; }
  const Node& parent() const { return parent_; }

  Element next_sibling_or_token() const;
  Element prev_sibling_or_token() const;
  // The next and previous tokens in document order, across node boundaries.
  Token next_token() const;
  Token prev_token() const;

  // A new tree in which this token is replaced; returns the new root.
  Node replace_with(GreenTokenPtr replacement) const;

  friend bool operator==(const Token& a, const Token& b) { return a.green_ == b.green_ && a.offset_ == b.offset_; }

 private:
  friend struct Steps;
  friend Element make_child(const Node& parent, uint32_t index);
  Token(Node parent, uint32_t index, uint32_t offset, const GreenToken* green)
      : parent_(std::move(parent)), index_(index), offset_(offset), green_(green) {}
  Node parent_;
  uint32_t index_ = 0;
  uint32_t offset_ = 0;
  const GreenToken* green_ = nullptr;
};

// A node or a token (or nothing). `N` and `T` are `Node` and `Token` or
// typed handles derived from them.
template <class N, class T>
class BasicElement {
 public:
  BasicElement() = default;
  BasicElement(N node) : node_(std::move(node)) {}
  BasicElement(T token) : token_(std::move(token)) {}
  // From another element family over the same raw handles (moves, no counting).
  template <class N2, class T2>
  requires(!std::is_same_v<BasicElement<N2, T2>, BasicElement>) BasicElement(BasicElement<N2, T2> other)
      : node_(N(std::move(other.node_slot()))), token_(T(std::move(other.token_slot()))) {}

  explicit operator bool() const { return bool(node_) || bool(token_); }
  bool is_node() const { return bool(node_); }
  bool is_token() const { return bool(token_); }
  const N& as_node() const { return node_; }
  const T& as_token() const { return token_; }

  auto kind() const { return node_ ? node_.kind() : token_.kind(); }
  RawKind raw_kind() const { return node_ ? node_.raw_kind() : token_.raw_kind(); }
  TextRange range() const { return node_ ? node_.range() : token_.range(); }
  uint32_t index() const { return node_ ? node_.index() : token_.index(); }
  N parent() const { return node_ ? N(node_.parent()) : N(token_.parent()); }
  BasicElement next_sibling_or_token() const {
    return node_ ? BasicElement(node_.next_sibling_or_token()) : BasicElement(token_.next_sibling_or_token());
  }
  BasicElement prev_sibling_or_token() const {
    return node_ ? BasicElement(node_.prev_sibling_or_token()) : BasicElement(token_.prev_sibling_or_token());
  }

  friend bool operator==(const BasicElement& a, const BasicElement& b) {
    return a.node_ == b.node_ && a.token_ == b.token_;
  }

  // The raw slots, for stepping a handle in place.
  Node& node_slot() { return node_; }
  Token& token_slot() { return token_; }

 private:
  N node_;
  T token_;
};

// The child element at `index` of `parent` (which must be in range).
Element make_child(const Node& parent, uint32_t index);

// Moves a handle in place through the tree, reusing its record and its
// reference when it is the only holder, so that walks cost no reference
// counting on most steps. Each returns false, leaving the handle as it was,
// when there is nowhere to go. An element is given as its two slots, exactly
// one of them set.
struct Steps {
  static bool to_first_child(Node& node);
  static bool to_next_sibling(Node& node);
  static bool to_parent(Node& node);
  static bool to_first_child_or_token(Node& node, Token& token);
  static bool to_next_sibling_or_token(Node& node, Token& token);
  static bool to_parent(Node& node, Token& token);
};

// ----- lookups

// The tokens at an offset of the tree below `node`: none (outside the node or
// no tokens), one (strictly inside a token, or at the node's start or end), or
// two at a boundary between tokens, the left one first.
struct TokenAtOffset {
  Token left;
  Token right;

  size_t count() const { return (left ? 1 : 0) + (right ? 1 : 0); }
  // The only token, or the left one of two.
  const Token& first() const { return left ? left : right; }
};
TokenAtOffset token_at_offset(const Node& node, uint32_t offset);

// The deepest element whose range holds `range` (inclusive at both ends).
Element covering_element(const Node& node, TextRange range);

// The topmost node below `root` with exactly this kind and range.
Node find_node(const Node& root, RawKind kind, TextRange range);

}  // namespace quelm::tree
