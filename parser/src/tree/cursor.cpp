/*
 * Implements handles that navigate a green tree, edits that produce a new tree, searches by offset
 * or range, and step-by-step walks. Green nodes know only their lengths and children, so handles
 * add position on the way down: each child handle gets its absolute offset from its parent's and
 * keeps that parent alive. Sibling steps go back through the parent and the stored index, and the
 * walks are built from those steps. Edits leave the old tree alone and return a fresh root, so
 * existing handles still refer to the old tree.
 */
#include "tree/cursor.hpp"

#include <vector>

#include "common/invariant.hpp"

namespace quelm::tree {

void node_data_release(NodeData* data) {
  // Releasing the last handle of a deep node releases its ancestors in turn:
  // a loop, not recursion.
  while (data) {
    // The release decrement and the acquire fence make the other threads' use of the record happen
    // before the thread that drops the last reference deletes it.
    if (data->refs.fetch_sub(1, std::memory_order_release) != 1) return;
    std::atomic_thread_fence(std::memory_order_acquire);
    NodeData* parent = data->parent;
    // Only the root record owns a green reference. The green nodes further down stay alive through
    // the chain of parent records that ends at the root.
    if (!parent) green_release(data->green);
    delete data;
    // The deleted record held one reference to its parent, which the next round gives back.
    data = parent;
  }
}

Node Node::new_root(GreenNodePtr green) {
  require(bool(green), "root of an empty tree");
  // The count starts at 1 for the handle returned here, and detach hands the green reference over
  // to the record.
  return Node(new NodeData{{1}, 0, 0, nullptr, green.detach()});
}

Element make_child(const Node& parent, uint32_t index) {
  const GreenNode& green = parent.green();
  GreenElementRef child = green.child(index);
  uint32_t offset = parent.offset() + green.child_offset(index);
  if (child->is_token) return Token(parent, index, offset, child->as_token());
  // This reference belongs to the new record's parent pointer and is dropped in node_data_release.
  // Each call makes a new record, so two handles to the same node can have different records,
  // which is why equality compares green node and offset instead.
  parent.retain();
  return Node(new NodeData{{1}, index, offset, parent.data_, child->as_node()});
}

Node Node::parent() const {
  NodeData* up = data_->parent;
  if (!up) return {};
  // This record's own reference keeps the parent alive meanwhile, so the increment needs no
  // ordering.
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

Element Node::first_child_or_token() const {
  return child_count() ? make_child(*this, 0) : Element();
}

Element Node::last_child_or_token() const {
  uint32_t count = child_count();
  return count ? make_child(*this, count - 1) : Element();
}

namespace {

// The first child node of `parent` met going from index `from` towards `to`
// (exclusive) in steps of `step` (+1 or -1).
Node find_child_node(const Node& parent, int64_t from, int64_t to, int step) {
  const GreenNode& green = parent.green();
  // Tokens are passed over on the green node, so no handle is made for them. The signed 64-bit
  // index lets a backward search end at -1.
  for (int64_t i = from; i != to; i += step)
    if (!green.child(static_cast<uint32_t>(i))->is_token)
      return make_child(parent, static_cast<uint32_t>(i)).as_node();
  return {};
}

}  // namespace

Node Node::first_child() const { return find_child_node(*this, 0, child_count(), 1); }

// In a node without children the start is already -1, equal to the end, so the loop does not run.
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

Element Element::next_sibling_or_token() const {
  return node_ ? node_.next_sibling_or_token() : token_.next_sibling_or_token();
}

Element Element::prev_sibling_or_token() const {
  return node_ ? node_.prev_sibling_or_token() : token_.prev_sibling_or_token();
}

namespace {

// The element after `element` in preorder once its subtree is done, without
// leaving `stop` (a null `stop` means the root).
Element next_after(Element element, const Node& stop, bool forwards) {
  // Climbs until some ancestor has a sibling in the wanted direction. The sibling is looked up
  // before the parent is compared with the stop node, so the children of the stop node are still
  // visited but its own siblings are not.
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
    // A node without children has no token to descend to, so the search moves on to whatever
    // follows it.
    if (node.child_count() > 0)
      element = forwards ? node.first_child_or_token() : node.last_child_or_token();
    else
      element = next_after(element, stop, forwards);
  }
  return {};
}

}  // namespace

// Passing this node as the stop keeps the search from running on into later siblings when
// everything below is empty; the result is then a null token.
Token Node::first_token() const { return first_token_from(first_child_or_token(), *this, true); }

Token Node::last_token() const { return first_token_from(last_child_or_token(), *this, false); }

// The null stop lets the search climb as far as the root, so the result may lie in a different
// parent.
Token Token::next_token() const { return first_token_from(next_after(*this, Node(), true), Node(), true); }

Token Token::prev_token() const {
  return first_token_from(next_after(*this, Node(), false), Node(), false);
}

// ----- edits

namespace {

// Rebuilds the path from `parent` to the root with child `index` of `parent`
// replaced; returns the new root.
Node rebuild_path(Node parent, uint32_t index, GreenElementPtr replacement) {
  // Copies one green node per level and reuses it as the replacement one level up. For a token
  // three steps below the root that makes three new nodes: its parent, its grandparent and the
  // root.
  for (;;) {
    GreenNodePtr copy = replace_green_child(parent.green(), index, std::move(replacement));
    Node up = parent.parent();
    if (!up) return Node::new_root(std::move(copy));
    // The index must be read before parent is overwritten, since it is the position of the copied
    // node within the next level.
    index = parent.index();
    replacement = std::move(copy);
    parent = std::move(up);
  }
}

}  // namespace

Node Node::replace_with(GreenNodePtr replacement) const {
  Node up = parent();
  // A root has no path to rebuild, so the replacement itself becomes the new tree.
  if (!up) return Node::new_root(std::move(replacement));
  return rebuild_path(std::move(up), index(), std::move(replacement));
}

Node Node::splice_children(uint32_t first, uint32_t end, std::span<const GreenElementPtr> elements) const {
  return replace_with(splice_green_children(green(), first, end, elements));
}

Node Token::replace_with(GreenTokenPtr replacement) const {
  // A token always sits under a parent, so unlike a node it needs no root case.
  return rebuild_path(parent_, index_, std::move(replacement));
}

// ----- lookups

namespace {

// The end is relative to the start of the green node, not to the whole text.
uint32_t child_end(const GreenNode& green, uint32_t index) {
  return green.child_offset(index) + green.child(index)->text_len;
}

// The token below `node` with start <= offset < end, if any.
Token token_containing(const Node& node, uint32_t offset) {
  Node current = node;
  for (;;) {
    const GreenNode& green = current.green();
    // Child offsets are relative to their node, so the offset is converted again at every level.
    // The caller makes sure that it is not before the node.
    uint32_t relative = offset - current.offset();
    uint32_t index = green.child_index_at(relative);
    // A child that ends at or before the offset does not contain it, so an offset at the very end
    // of the node finds nothing here.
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
    // With tokens at 0..3 and 3..4 under a node at 0..4, offset 1 gives the first token alone,
    // offset 0 likewise, and offset 3 gives both. Offset 4 is contained in neither and falls
    // through to the last token below.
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
    uint32_t start = range.start - current.offset();
    uint32_t end = range.end - current.offset();
    uint32_t index = green.child_index_at(start);
    if (index == green.child_count()) return current;
    auto holds = [&](uint32_t i) {
      uint32_t child_start = green.child_offset(i);
      uint32_t child_stop = child_end(green, i);
      bool empty_child = child_start == child_stop;
      return child_start <= start && end <= child_stop && !(empty_child && start != end);
    };
    // A range that crosses from one child into the next fits in neither: with children at 0..3 and
    // 3..5, the range 2..4 stops the descent and the current node is the answer.
    if (!holds(index)) {
      // An empty range at the end of a child: the child on its left.
      if (start == end && index > 0 && holds(index - 1))
        --index;
      else
        return current;
    }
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
    // A node is tested before its children are pushed, so of nested nodes with the same kind and
    // range the outermost is found.
    if (node.raw_kind() == kind && node.range() == range) return node;
    const GreenNode& green = node.green();
    // Children are pushed in reverse so that they are searched in order.
    for (uint32_t i = green.child_count(); i-- > 0;) {
      GreenElementRef child = green.child(i);
      if (child->is_token) continue;
      uint32_t child_start = node.offset() + green.child_offset(i);
      TextRange child_range{child_start, child_start + child->text_len};
      // A child that does not hold the whole range cannot have a match below it, so its subtree is
      // dropped without making a handle.
      if (child_range.contains_range(range)) stack.push_back(make_child(node, i).as_node());
    }
  }
  return {};
}

// ----- walks

std::optional<Node> ChildNodes::next() {
  if (!next_) return std::nullopt;
  Node current = std::move(next_);
  // The following node is worked out ahead of time, and a null one ends the walk at the next call.
  next_ = current.next_sibling();
  return current;
}

size_t ChildNodes::advance_by(size_t n) {
  // With three nodes left and n = 5, the fourth step fails with done at 3, and the result is 2.
  for (size_t done = 0; done < n; ++done)
    if (!next()) return n - done;
  return 0;
}

std::optional<Element> ChildElements::next() {
  if (!next_) return std::nullopt;
  Element current = std::move(next_);
  next_ = current.next_sibling_or_token();
  return current;
}

std::optional<Node> Ancestors::next() {
  if (!next_) return std::nullopt;
  Node current = std::move(next_);
  next_ = current.parent();
  return current;
}

size_t Ancestors::advance_by(size_t n) {
  for (size_t done = 0; done < n; ++done)
    if (!next()) return n - done;
  return 0;
}

// The start is copied before it is moved into the first event. This relies on start_ being
// declared before next_ in the class.
Preorder::Preorder(Node start) : start_(start), next_(WalkEvent<Node>{WalkKind::Enter, std::move(start)}) {}

std::optional<WalkEvent<Node>> Preorder::next() {
  if (!next_) return std::nullopt;
  WalkEvent<Node> current = std::move(*next_);
  // The pending event is worked out from the one being returned. For a start S with children A and
  // B the order is Enter S, Enter A, Leave A, Enter B, Leave B, Leave S.
  if (current.kind == WalkKind::Enter) {
    Node child = current.item.first_child();
    next_ = child ? WalkEvent<Node>{WalkKind::Enter, std::move(child)} : WalkEvent<Node>{WalkKind::Leave, current.item};
  } else if (current.item == start_) {
    // Tested before the sibling step, so that a start node with siblings of its own does not let
    // the walk out of its subtree.
    next_.reset();
  } else if (Node sibling = current.item.next_sibling()) {
    next_ = WalkEvent<Node>{WalkKind::Enter, std::move(sibling)};
  } else {
    next_ = WalkEvent<Node>{WalkKind::Leave, current.item.parent()};
  }
  return current;
}

void Preorder::skip_subtree() {
  // After an Enter event, a pending Enter is the first child, and its parent is the node just
  // entered. A childless node already has its Leave pending, so nothing changes. After a Leave
  // event the pending Enter would be a sibling, and the remaining siblings would be lost.
  if (next_ && next_->kind == WalkKind::Enter) next_ = WalkEvent<Node>{WalkKind::Leave, next_->item.parent()};
}

PreorderWithTokens::PreorderWithTokens(Node start)
    : start_(start), next_(WalkEvent<Element>{WalkKind::Enter, Element(std::move(start))}) {}

std::optional<WalkEvent<Element>> PreorderWithTokens::next() {
  if (!next_) return std::nullopt;
  // The event is moved into a local first, because item refers to it while next_ is being
  // overwritten.
  WalkEvent<Element> current = std::move(*next_);
  const Element& item = current.item;
  if (current.kind == WalkKind::Enter) {
    // A token has nothing to descend into, so its Enter is followed directly by its own Leave.
    Element child = item.is_node() ? item.as_node().first_child_or_token() : Element();
    next_ = child ? WalkEvent<Element>{WalkKind::Enter, std::move(child)} : WalkEvent<Element>{WalkKind::Leave, item};
  } else if (item.is_node() && item.as_node() == start_) {
    next_.reset();
  } else if (Element sibling = item.next_sibling_or_token()) {
    next_ = WalkEvent<Element>{WalkKind::Enter, std::move(sibling)};
  } else {
    next_ = WalkEvent<Element>{WalkKind::Leave, Element(item.parent())};
  }
  return current;
}

void PreorderWithTokens::skip_subtree() {
  if (next_ && next_->kind == WalkKind::Enter)
    next_ = WalkEvent<Element>{WalkKind::Leave, Element(next_->item.parent())};
}

std::optional<Node> Descendants::next() {
  // Each node has one Enter event, which comes before those of its children, so dropping the Leave
  // events leaves plain preorder.
  while (auto event = walk_.next())
    if (event->kind == WalkKind::Enter) return std::move(event->item);
  return std::nullopt;
}

size_t Descendants::advance_by(size_t n) {
  for (size_t done = 0; done < n; ++done)
    if (!next()) return n - done;
  return 0;
}

std::optional<Token> Tokens::next() {
  while (auto event = walk_.next())
    if (event->kind == WalkKind::Enter && event->item.is_token()) return event->item.as_token();
  return std::nullopt;
}

}  // namespace quelm::tree
