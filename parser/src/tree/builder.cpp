/*
 * Builds a green tree bottom-up on one flat stack of elements. Opening a node records where its
 * children begin on that stack; finishing it replaces everything from there on with the single new
 * node, which then counts as a child of the node around it. Each started node must be finished
 * before the tree is taken, and by then one node must be left.
 */
#include "tree/builder.hpp"

#include "common/invariant.hpp"

namespace quelm::tree {

GreenBuilder::GreenBuilder() : cache_(own_cache_) { own_cache_.set_private(true); }

GreenBuilder::GreenBuilder(NodeCache& cache) : cache_(cache) {}

GreenBuilder::~GreenBuilder() {
  // References still counted in the cache go into the elements first.
  own_cache_.set_private(false);
  for (GreenElementRef child : children_) green_release(child);
}

void GreenBuilder::finish_node() {
  require(!parents_.empty(), "finish_node without an open node");
  Open open = parents_.back();
  parents_.pop_back();
  std::span<const GreenElementRef> kids(children_.data() + open.first_child,
                                        children_.size() - open.first_child);
  GreenElementRef node = cache_.node(open.kind, kids);
  // Without children there is no slot to overwrite. Otherwise the node takes its first child's
  // slot: with first_child 2 and five entries, it lands in slot 2 and the size becomes 3.
  if (kids.empty()) {
    children_.push_back(node);
  } else {
    children_[open.first_child] = node;
    children_.resize(open.first_child + 1);
  }
}

void GreenBuilder::start_node_at(Checkpoint checkpoint, RawKind kind) {
  require(checkpoint.children <= children_.size(), "checkpoint beyond the children");
  // An earlier checkpoint would pull in children that belong to an outer node.
  require(parents_.empty() || parents_.back().first_child <= checkpoint.children,
          "checkpoint outside the open node");
  parents_.push_back({kind, checkpoint.children});
}

void GreenBuilder::add_element(GreenElementRef element) {
  // Each stack entry owns one reference, which the destructor releases if the tree is never
  // finished.
  green_retain(element);
  children_.push_back(element);
}

GreenNodePtr GreenBuilder::finish() {
  require(parents_.empty(), "tree finished with open nodes");
  // The tree may go to other threads from here on.
  own_cache_.set_private(false);
  require(children_.size() == 1 && !children_[0]->is_token, "tree must have exactly one top node");
  GreenElementRef top = children_[0];
  // The entry's reference passes to the returned pointer, so the destructor must not find it here.
  children_.clear();
  return GreenNodePtr::adopt(top->as_node());
}

}  // namespace quelm::tree
