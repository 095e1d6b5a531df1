/*
 * Walks a root and the nodes below it in preorder, skipping tokens, over green nodes alone; a red
 * handle is made only when node() asks for it. The frames are the path from the root to the
 * current node, so node() must not be called once next() has returned false and left them empty.
 */
#include "tree/green_walk.hpp"

#include <utility>

namespace quelm::tree {

SparseNodeWalk::SparseNodeWalk(const Node& root) {
  frames_.push_back({&root.green(), root.offset(), root.index(), 0, root});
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
    while (index < count && green.child(index)->is_token) ++index;
    if (index == count) {
      frames_.pop_back();
      continue;
    }
    // Stored before the push, which may move the frames and leave `top` dangling.
    top.next_child = index + 1;
    frames_.push_back({green.child(index)->as_node(), top.offset + green.child_offset(index), index, 0, Node()});
    return true;
  }
  return false;
}

const Node& SparseNodeWalk::node() {
  size_t made = frames_.size() - 1;
  while (!frames_[made].red) --made;  // the root frame always has its handle
  // Each handle is made from its parent's, so the gaps fill downward; they stay in their frames,
  // and nodes visited later under the same ancestors reuse them.
  for (size_t i = made + 1; i < frames_.size(); ++i)
    frames_[i].red = std::move(make_child(frames_[i - 1].red, frames_[i].index).node_slot());
  return frames_.back().red;
}

}  // namespace quelm::tree
