#pragma once
// The regions of a file, one at a time, over a preorder walk of its tree.

#include <cstdint>
#include <optional>
#include <vector>

#include "semantic/control_flow.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic {

// A preorder walk over the nodes below a root that stops at region owners
// with a body block. It reads the green tree and makes a handle only for the
// owners it gives (and the nodes on their path).
class RegionWalk {
 public:
  explicit RegionWalk(const syntax::SyntaxNode& root);

  // The next owner in preorder (owners nested in owners come after them),
  // or nothing when the walk is over. Owners without a body block are passed
  // over; the root is not given.
  std::optional<syntax::SyntaxNode> next_owner();

 private:
  struct Frame {
    const tree::GreenNode* green;
    uint32_t next_child;      // the child to visit next; the one entered last is next_child - 1
    syntax::SyntaxNode node;  // made on demand
  };
  syntax::SyntaxNode handle_of_top();

  std::vector<Frame> stack_;
};

// The graph of the next region of the walk, or nothing when it is over.
std::optional<RegionGraph> next_region(RegionWalk& walk);

}  // namespace quelm::semantic
