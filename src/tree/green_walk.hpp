#pragma once
// Walks below a red node that read the green layer and make red handles only
// where the caller asks for one. A walk that looks at few of the elements it
// passes (the lint runner's node walk, the scan for comment directives) then
// costs no record allocation and no reference counting on the rest.
//
// Both loop with an explicit stack: depth is unbounded.

#include <cstdint>
#include <vector>

#include "tree/cursor.hpp"

namespace quelm::tree {

// Preorder over the nodes of a tree (the root first), tokens skipped.
//
//   SparseNodeWalk walk(root);
//   while (walk.next())
//     if (walk.kind() == CALL) use(walk.node());  // only calls get handles
class SparseNodeWalk {
 public:
  explicit SparseNodeWalk(const Node& root);

  // Steps to the next node; false once every node was visited.
  bool next();

  // Read from the parent's tag: the walk loads a node only to step into it.
  RawKind kind() const { return kind_; }
  const GreenNode& green() const { return *frames_.back().green; }
  uint32_t offset() const { return frames_.back().offset; }
  // 0 at the root.
  size_t depth() const { return frames_.size() - 1; }
  // The red handle of the current node, made (with those of its ancestors
  // that have none yet) on the first request.
  const Node& node();

 private:
  // Plain data, so that a step costs no handle moved or dropped.
  struct Frame {
    const GreenNode* green;
    uint32_t offset;
    uint32_t index;       // among the parent's children
    uint32_t next_child;  // the next child to look at
  };
  std::vector<Frame> frames_;
  // Handles of the frames below `reds_made_`; those above are stale.
  std::vector<Node> reds_;
  size_t reds_made_ = 1;
  RawKind kind_;
  bool started_ = false;
};

// Calls `visit(const GreenToken&, uint32_t offset)` on every token below
// `root`, in document order.
template <class Visit>
void for_each_green_token(const Node& root, Visit&& visit) {
  struct Frame {
    const GreenNode* green;
    uint32_t offset;
    uint32_t next_child;
  };
  std::vector<Frame> stack{{&root.green(), root.offset(), 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next_child == top.green->child_count()) {
      stack.pop_back();
      continue;
    }
    uint32_t index = top.next_child++;
    uint32_t offset = top.offset + top.green->child_offset(index);
    if (const GreenNode* node = top.green->child_node(index))
      stack.push_back({node, offset, 0});
    else
      visit(*static_cast<const GreenToken*>(top.green->child(index)), offset);
  }
}

}  // namespace quelm::tree
