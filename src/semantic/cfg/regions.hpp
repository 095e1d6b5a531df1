#pragma once
// The regions of a file, one at a time, over a preorder walk of its green
// tree.

#include <cstdint>
#include <optional>
#include <vector>

#include "semantic/cfg/green_spot.hpp"
#include "semantic/cfg/lowering.hpp"
#include "semantic/control_flow.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

// A preorder walk over the nodes below a root that stops at region owners
// with a body block. It reads the green tree and makes no handles.
class RegionWalk {
 public:
  explicit RegionWalk(const syntax::SyntaxNode& root);

  // The next owner in preorder (owners nested in owners come after them)
  // with its body block, or nothing when the walk is over. Owners without a
  // body block are passed over; the root is not given.
  struct Owner {
    GreenSpot owner;
    GreenSpot body;
  };
  std::optional<Owner> next_owner();

  // The buffers the walk's regions are lowered with.
  CfgBuilder& builder() { return builder_; }

 private:
  struct Frame {
    const tree::GreenNode* green;
    uint32_t offset;
    uint32_t next_child;  // the child to visit next
  };
  std::vector<Frame> stack_;
  CfgBuilder builder_;
};

// The graph of the region whose body is `body` (the root, or an owner's
// body block), lowered with the builder's buffers.
ControlFlowGraph lower_region(CfgBuilder& builder, GreenSpot body);

// The graph of the next region of the walk, or nothing when it is over.
std::optional<RegionGraph> next_region(RegionWalk& walk);

}  // namespace quelm::semantic
