#include "tree/builder.hpp"

#include "common/invariant.hpp"

namespace quelm::tree {

GreenBuilder::GreenBuilder() { cache_.set_private(true); }

GreenBuilder::~GreenBuilder() {
  // The cache forgets the elements before they may go.
  cache_.clear();
  for (GreenElementRef child : children_) green_release(child);
}

void GreenBuilder::start_node_at(Checkpoint checkpoint, RawKind kind) {
  require(checkpoint.children <= children_.size(), "checkpoint beyond the children");
  require(parents_.empty() || parents_.back().first_child <= checkpoint.children, "checkpoint outside the open node");
  parents_.push_back({kind, checkpoint.children});
}

void GreenBuilder::add_element(GreenElementRef element) {
  green_retain(element);
  children_.push_back(element);
}

GreenNodePtr GreenBuilder::finish() {
  require(parents_.empty(), "tree finished with open nodes");
  // The tree may be dropped or go to other threads from here on: the cache
  // forgets it, and counts change atomically again.
  cache_.clear();
  cache_.set_private(false);
  require(children_.size() == 1 && !children_[0]->is_token, "tree must have exactly one top node");
  GreenElementRef top = children_[0];
  children_.clear();
  return GreenNodePtr::adopt(top->as_node());
}

}  // namespace quelm::tree
