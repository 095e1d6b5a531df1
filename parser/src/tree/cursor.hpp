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
#include <utility>

#include "tree/green.hpp"

namespace quelm::tree {

class Node;
class Token;
class Element;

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
  friend class Element;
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

  friend bool operator==(const Token& a, const Token& b) {
    return a.green_ == b.green_ && a.offset_ == b.offset_;
  }

 private:
  friend Element make_child(const Node& parent, uint32_t index);
  Token(Node parent, uint32_t index, uint32_t offset, const GreenToken* green)
      : parent_(std::move(parent)), index_(index), offset_(offset), green_(green) {}
  Node parent_;
  uint32_t index_ = 0;
  uint32_t offset_ = 0;
  const GreenToken* green_ = nullptr;
};

// A node or a token (or nothing).
class Element {
 public:
  Element() = default;
  Element(Node node) : node_(std::move(node)) {}
  Element(Token token) : token_(std::move(token)) {}

  explicit operator bool() const { return bool(node_) || bool(token_); }
  bool is_node() const { return bool(node_); }
  bool is_token() const { return bool(token_); }
  const Node& as_node() const { return node_; }
  const Token& as_token() const { return token_; }

  RawKind raw_kind() const { return node_ ? node_.raw_kind() : token_.raw_kind(); }
  TextRange range() const { return node_ ? node_.range() : token_.range(); }
  Node parent() const { return node_ ? node_.parent() : token_.parent(); }
  uint32_t index() const { return node_ ? node_.index() : token_.index(); }
  Element next_sibling_or_token() const;
  Element prev_sibling_or_token() const;

  friend bool operator==(const Element& a, const Element& b) {
    return a.node_ == b.node_ && a.token_ == b.token_;
  }

 private:
  Node node_;
  Token token_;
};

// The child element at `index` of `parent` (which must be in range).
Element make_child(const Node& parent, uint32_t index);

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

// ----- walks

enum class WalkKind : uint8_t { Enter, Leave };

template <class T>
struct WalkEvent {
  WalkKind kind;
  T item;
};

// Adapts a generator with `std::optional<T> next()` to a range-for loop.
template <class Gen>
class GeneratorRange {
 public:
  explicit GeneratorRange(Gen gen) : gen_(std::move(gen)) {}
  class iterator {
   public:
    using value_type = std::remove_cvref_t<decltype(*std::declval<Gen&>().next())>;
    explicit iterator(Gen* gen) : gen_(gen) { advance(); }
    iterator() = default;
    const value_type& operator*() const { return *current_; }
    const value_type* operator->() const { return &*current_; }
    iterator& operator++() {
      advance();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return !current_; }

   private:
    void advance() { current_ = gen_->next(); }
    Gen* gen_ = nullptr;
    std::optional<value_type> current_;
  };
  iterator begin() { return iterator(&gen_); }
  std::default_sentinel_t end() { return {}; }
  Gen& generator() { return gen_; }

 private:
  Gen gen_;
};

// Child nodes in order (tokens skipped).
class ChildNodes {
 public:
  explicit ChildNodes(const Node& parent) : next_(parent.first_child()) {}
  std::optional<Node> next();
  // Skips n child nodes; returns how many steps were missing.
  size_t advance_by(size_t n);

 private:
  Node next_;
};

// Child nodes and tokens in order.
class ChildElements {
 public:
  explicit ChildElements(const Node& parent) : next_(parent.first_child_or_token()) {}
  std::optional<Element> next();

 private:
  Element next_;
};

// The node itself, then its parent, up to the root.
class Ancestors {
 public:
  explicit Ancestors(Node start) : next_(std::move(start)) {}
  std::optional<Node> next();
  size_t advance_by(size_t n);

 private:
  Node next_;
};

// Enter and leave events of every node below `start` (itself included).
class Preorder {
 public:
  explicit Preorder(Node start);
  std::optional<WalkEvent<Node>> next();
  // After an Enter event: do not descend into that node (its Leave follows).
  void skip_subtree();

 private:
  Node start_;
  std::optional<WalkEvent<Node>> next_;
};

// Enter and leave events of every node and token below `start`.
class PreorderWithTokens {
 public:
  explicit PreorderWithTokens(Node start);
  std::optional<WalkEvent<Element>> next();
  void skip_subtree();

 private:
  Node start_;
  std::optional<WalkEvent<Element>> next_;
};

// Every node below `start` in preorder, `start` first.
class Descendants {
 public:
  explicit Descendants(Node start) : walk_(std::move(start)) {}
  std::optional<Node> next();
  size_t advance_by(size_t n);

 private:
  Preorder walk_;
};

// Every token below `start` in document order.
class Tokens {
 public:
  explicit Tokens(Node start) : walk_(std::move(start)) {}
  std::optional<Token> next();

 private:
  PreorderWithTokens walk_;
};

inline GeneratorRange<ChildNodes> children(const Node& node) { return GeneratorRange(ChildNodes(node)); }
inline GeneratorRange<ChildElements> children_with_tokens(const Node& node) {
  return GeneratorRange(ChildElements(node));
}
inline GeneratorRange<Ancestors> ancestors(const Node& node) { return GeneratorRange(Ancestors(node)); }
inline GeneratorRange<Preorder> preorder(const Node& node) { return GeneratorRange(Preorder(node)); }
inline GeneratorRange<PreorderWithTokens> preorder_with_tokens(const Node& node) {
  return GeneratorRange(PreorderWithTokens(node));
}
inline GeneratorRange<Descendants> descendants(const Node& node) { return GeneratorRange(Descendants(node)); }
inline GeneratorRange<Tokens> tokens(const Node& node) { return GeneratorRange(Tokens(node)); }

}  // namespace quelm::tree
