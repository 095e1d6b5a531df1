/*
 * Steps through nodes in preorder on a stack of plain frames, while a parallel stack of red
 * handles is filled on request and cut back as frames are popped.
 */
#include "tree/green_walk.hpp"

namespace quelm::tree {

SparseNodeWalk::SparseNodeWalk(const Node& root) : kind_(root.raw_kind()) {
  frames_.push_back({&root.green(), root.offset(), root.index(), 0});
  reds_.push_back(root);
}

bool SparseNodeWalk::next() {
  if (!started_) {
    started_ = true;
    return true;
  }
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    const GreenNode& green = *top.green;
    uint32_t count = green.child_count();
    uint32_t index = top.next_child;
    // Tokens are skipped on their tags: the walk never loads one.
    while (index < count && green.child_is_token(index)) ++index;
    if (index == count) {
      frames_.pop_back();
      // A later sibling reuses this level and needs its own handle: popping from 3 frames to 2
      // lowers a count of 3 to 2.
      if (reds_made_ > frames_.size()) reds_made_ = frames_.size();
      continue;
    }
    // Stored before the push, which may reallocate frames_ and leave top dangling.
    top.next_child = index + 1;
    kind_ = green.child_kind(index);
    frames_.push_back(
        {static_cast<const GreenNode*>(green.child(index)), top.offset + green.child_offset(index), index, 0});
    return true;
  }
  return false;
}

const Node& SparseNodeWalk::node() {
  if (reds_.size() < frames_.size()) reds_.resize(frames_.size());
  // Each handle is made from its parent's, so gaps fill downwards.
  for (; reds_made_ < frames_.size(); ++reds_made_)
    reds_[reds_made_] = std::move(make_child(reds_[reds_made_ - 1], frames_[reds_made_].index).node_slot());
  return reds_[frames_.size() - 1];
}

}  // namespace quelm::tree
