#include "tree/cursor.hpp"

#include <new>
#include <utility>
#include <vector>

#include "common/invariant.hpp"

namespace quelm::tree {

namespace {

// Walks make and drop a record for nearly every child node they visit, so
// each thread keeps the records it dropped and hands them out again instead
// of going to the allocator. A record may be dropped on another thread than
// the one that made it; it then simply joins that thread's list.
class RecordPool {
 public:
  RecordPool() = default;
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;
  ~RecordPool() {
    while (free_) ::operator delete(std::exchange(free_, free_->parent));
    // Handles in static storage are dropped after the pool is gone.
    kept_ = MAX_KEPT;
  }

  NodeData* make(uint32_t index, uint32_t offset, NodeData* parent, const GreenNode* green) {
    void* place;
    if (free_) {
      place = std::exchange(free_, free_->parent);
      --kept_;
    } else {
      place = ::operator new(sizeof(NodeData));
    }
    return new (place) NodeData{{1}, index, offset, parent, green};
  }

  void drop(NodeData* data) {
    if (kept_ == MAX_KEPT) {
      ::operator delete(data);
      return;
    }
    data->parent = free_;
    free_ = data;
    ++kept_;
  }

 private:
  // Releasing a whole tree of handles would otherwise keep all its records.
  static constexpr uint32_t MAX_KEPT = 1 << 16;
  NodeData* free_ = nullptr;
  uint32_t kept_ = 0;
};

thread_local RecordPool records;

}  // namespace

void node_data_release(NodeData* data) {
  // Releasing the last handle of a deep node releases its ancestors in turn:
  // a loop, not recursion.
  while (data) {
    if (data->refs.fetch_sub(1, std::memory_order_release) != 1) return;
    std::atomic_thread_fence(std::memory_order_acquire);
    NodeData* parent = data->parent;
    if (!parent) green_release(data->green);
    records.drop(data);
    data = parent;
  }
}

Node Node::new_root(GreenNodePtr green) {
  require(bool(green), "root of an empty tree");
  return Node(records.make(0, 0, nullptr, green.detach()));
}

Element make_child(const Node& parent, uint32_t index) {
  const GreenNode& green = parent.green();
  // A handle reads its element's header at once: deciding on it here costs
  // no load the tag would save.
  GreenElementRef child = green.child(index);
  uint32_t offset = parent.offset() + green.child_offset(index);
  if (child->is_token) return Token(parent, index, offset, child->as_token());
  parent.retain();
  return Node(records.make(index, offset, parent.data_, child->as_node()));
}

Node Node::parent() const {
  NodeData* up = data_->parent;
  if (!up) return {};
  up->refs.fetch_add(1, std::memory_order_relaxed);
  return Node(up);
}

Node Node::root() const {
  NodeData* top = data_;
  while (top->parent) top = top->parent;
  top->refs.fetch_add(1, std::memory_order_relaxed);
  return Node(top);
}

Element Node::child_or_token(uint32_t index) const {
  require(index < child_count(), "child index out of range");
  return make_child(*this, index);
}

Element Node::first_child_or_token() const { return child_count() ? make_child(*this, 0) : Element(); }

Element Node::last_child_or_token() const {
  uint32_t count = child_count();
  return count ? make_child(*this, count - 1) : Element();
}

namespace {

// The first child node of `parent` met going from index `from` towards `to`
// (exclusive) in steps of `step` (+1 or -1).
Node find_child_node(const Node& parent, int64_t from, int64_t to, int step) {
  const GreenNode& green = parent.green();
  for (int64_t i = from; i != to; i += step)
    if (!green.child_is_token(static_cast<uint32_t>(i))) return make_child(parent, static_cast<uint32_t>(i)).as_node();
  return {};
}

}  // namespace

Node Node::first_child() const { return find_child_node(*this, 0, child_count(), 1); }

Node Node::last_child() const { return find_child_node(*this, int64_t{child_count()} - 1, -1, -1); }

Node Node::next_sibling() const {
  Node up = parent();
  if (!up) return {};
  return find_child_node(up, int64_t{index()} + 1, up.child_count(), 1);
}

Node Node::prev_sibling() const {
  Node up = parent();
  if (!up) return {};
  return find_child_node(up, int64_t{index()} - 1, -1, -1);
}

Element Node::next_sibling_or_token() const {
  Node up = parent();
  if (!up || index() + 1 >= up.child_count()) return {};
  return make_child(up, index() + 1);
}

Element Node::prev_sibling_or_token() const {
  Node up = parent();
  if (!up || index() == 0) return {};
  return make_child(up, index() - 1);
}

Element Token::next_sibling_or_token() const {
  if (index_ + 1 >= parent_.child_count()) return {};
  return make_child(parent_, index_ + 1);
}

Element Token::prev_sibling_or_token() const {
  if (index_ == 0) return {};
  return make_child(parent_, index_ - 1);
}

namespace {

// The element after `element` in preorder once its subtree is done, without
// leaving `stop` (a null `stop` means the root).
Element next_after(Element element, const Node& stop, bool forwards) {
  for (;;) {
    Element sibling = forwards ? element.next_sibling_or_token() : element.prev_sibling_or_token();
    if (sibling) return sibling;
    Node up = element.parent();
    if (!up || (stop && up == stop)) return {};
    element = up;
  }
}

// The first (or last) token at or after `element` in document order, not
// leaving `stop`; empty nodes are passed over.
Token first_token_from(Element element, const Node& stop, bool forwards) {
  while (element) {
    if (element.is_token()) return element.as_token();
    const Node& node = element.as_node();
    if (node.child_count() > 0)
      element = forwards ? node.first_child_or_token() : node.last_child_or_token();
    else
      element = next_after(element, stop, forwards);
  }
  return {};
}

}  // namespace

Token Node::first_token() const { return first_token_from(first_child_or_token(), *this, true); }

Token Node::last_token() const { return first_token_from(last_child_or_token(), *this, false); }

Token Token::next_token() const { return first_token_from(next_after(*this, Node(), true), Node(), true); }

Token Token::prev_token() const { return first_token_from(next_after(*this, Node(), false), Node(), false); }

// ----- edits

namespace {

// Rebuilds the path from `parent` to the root with child `index` of `parent`
// replaced; returns the new root.
Node rebuild_path(Node parent, uint32_t index, GreenElementPtr replacement) {
  for (;;) {
    GreenNodePtr copy = replace_green_child(parent.green(), index, std::move(replacement));
    Node up = parent.parent();
    if (!up) return Node::new_root(std::move(copy));
    index = parent.index();
    replacement = std::move(copy);
    parent = std::move(up);
  }
}

}  // namespace

Node Node::replace_with(GreenNodePtr replacement) const {
  Node up = parent();
  if (!up) return Node::new_root(std::move(replacement));
  return rebuild_path(std::move(up), index(), std::move(replacement));
}

Node Node::splice_children(uint32_t first, uint32_t end, std::span<const GreenElementPtr> elements) const {
  return replace_with(splice_green_children(green(), first, end, elements));
}

Node Token::replace_with(GreenTokenPtr replacement) const {
  return rebuild_path(parent_, index_, std::move(replacement));
}

// ----- lookups

namespace {

uint32_t child_end(const GreenNode& green, uint32_t index) {
  return green.child_offset(index) + green.child_len(index);
}

// The token below `node` with start <= offset < end, if any.
Token token_containing(const Node& node, uint32_t offset) {
  Node current = node;
  for (;;) {
    const GreenNode& green = current.green();
    uint32_t relative = offset - current.offset();
    uint32_t index = green.child_index_at(relative);
    if (index == green.child_count() || child_end(green, index) <= relative) return {};
    Element child = make_child(current, index);
    if (child.is_token()) return child.as_token();
    current = child.as_node();
  }
}

}  // namespace

TokenAtOffset token_at_offset(const Node& node, uint32_t offset) {
  TextRange range = node.range();
  if (!range.contains_inclusive(offset)) return {};
  if (Token right = token_containing(node, offset)) {
    if (right.offset() < offset || offset == range.start) return {right, {}};
    return {right.prev_token(), right};
  }
  Token last = node.last_token();
  if (last && last.range().end == offset) return {last, {}};
  return {};
}

Element covering_element(const Node& node, TextRange range) {
  require(node.range().contains_range(range), "covering range outside the node");
  Node current = node;
  for (;;) {
    const GreenNode& green = current.green();
    uint32_t index = green.covering_child(range.start - current.offset(), range.end - current.offset());
    if (index == green.child_count()) return current;
    Element child = make_child(current, index);
    if (child.is_token()) return child;
    current = child.as_node();
  }
}

Node find_node(const Node& root, RawKind kind, TextRange range) {
  std::vector<Node> stack{root};
  while (!stack.empty()) {
    Node node = std::move(stack.back());
    stack.pop_back();
    if (node.raw_kind() == kind && node.range() == range) return node;
    const GreenNode& green = node.green();
    // Children are pushed in reverse so that they are searched in order.
    for (uint32_t i = green.child_count(); i-- > 0;) {
      if (green.child_is_token(i)) continue;
      uint32_t child_start = node.offset() + green.child_offset(i);
      TextRange child_range{child_start, child_start + green.child_len(i)};
      if (child_range.contains_range(range)) stack.push_back(make_child(node, i).as_node());
    }
  }
  return {};
}

// ----- steps in place

namespace {

bool sole_holder(const NodeData* data) { return data->refs.load(std::memory_order_acquire) == 1; }

int64_t find_node_child(const GreenNode& green, uint32_t from) {
  for (uint32_t i = from; i < green.child_count(); ++i)
    if (!green.child_is_token(i)) return i;
  return -1;
}

}  // namespace

// A child record that takes over the caller's reference to its parent.
static NodeData* adopting_child(NodeData* parent, uint32_t index) {
  const GreenNode& green = *parent->green;
  return records.make(index, parent->offset + green.child_offset(index), parent, green.child(index)->as_node());
}

// Turns the handle's record into the sibling at `index`: in place when the
// handle is its only holder, else a new record.
static NodeData* sibling_record(NodeData* data, uint32_t index) {
  NodeData* parent = data->parent;
  const GreenNode& green = *parent->green;
  if (sole_holder(data)) {
    data->index = index;
    data->offset = parent->offset + green.child_offset(index);
    data->green = green.child(index)->as_node();
    return data;
  }
  parent->refs.fetch_add(1, std::memory_order_relaxed);
  node_data_release(data);
  return adopting_child(parent, index);
}

// Gives up the handle's record and returns a reference to its parent.
static NodeData* parent_reference(NodeData* data) {
  NodeData* parent = data->parent;
  if (sole_holder(data)) {
    records.drop(data);  // its reference to the parent passes to the caller
    return parent;
  }
  parent->refs.fetch_add(1, std::memory_order_relaxed);
  node_data_release(data);
  return parent;
}

bool Steps::to_first_child(Node& node) {
  int64_t index = find_node_child(node.green(), 0);
  if (index < 0) return false;
  node.data_ = adopting_child(node.data_, static_cast<uint32_t>(index));
  return true;
}

bool Steps::to_next_sibling(Node& node) {
  NodeData* parent = node.data_->parent;
  if (!parent) return false;
  int64_t index = find_node_child(*parent->green, node.data_->index + 1);
  if (index < 0) return false;
  node.data_ = sibling_record(node.data_, static_cast<uint32_t>(index));
  return true;
}

bool Steps::to_parent(Node& node) {
  if (!node.data_->parent) return false;
  node.data_ = parent_reference(node.data_);
  return true;
}

bool Steps::to_first_child_or_token(Node& node, Token& token) {
  const GreenNode& green = node.green();
  if (green.child_count() == 0) return false;
  GreenElementRef child = green.child(0);
  if (child->is_token) {
    token.offset_ = node.offset() + green.child_offset(0);
    token.index_ = 0;
    token.green_ = child->as_token();
    token.parent_ = std::move(node);
  } else {
    node.data_ = adopting_child(node.data_, 0);
  }
  return true;
}

bool Steps::to_next_sibling_or_token(Node& node, Token& token) {
  if (token) {
    NodeData* parent = token.parent_.data_;
    uint32_t index = token.index_ + 1;
    const GreenNode& green = *parent->green;
    if (index >= green.child_count()) return false;
    GreenElementRef child = green.child(index);
    if (child->is_token) {
      token.index_ = index;
      token.offset_ = parent->offset + green.child_offset(index);
      token.green_ = child->as_token();
    } else {
      token.parent_.data_ = nullptr;  // its reference passes to the new record
      token.green_ = nullptr;
      node.data_ = adopting_child(parent, index);
    }
    return true;
  }
  NodeData* parent = node.data_->parent;
  if (!parent) return false;
  uint32_t index = node.data_->index + 1;
  const GreenNode& green = *parent->green;
  if (index >= green.child_count()) return false;
  GreenElementRef child = green.child(index);
  if (child->is_token) {
    token.parent_.data_ = parent_reference(std::exchange(node.data_, nullptr));
    token.index_ = index;
    token.offset_ = parent->offset + green.child_offset(index);
    token.green_ = child->as_token();
  } else {
    node.data_ = sibling_record(node.data_, index);
  }
  return true;
}

bool Steps::to_parent(Node& node, Token& token) {
  if (token) {
    node = std::move(token.parent_);
    token.green_ = nullptr;
    return true;
  }
  return to_parent(node);
}

}  // namespace quelm::tree
