#pragma once
// Builds a green tree from start-node / token / finish-node calls, through a
// node cache. A checkpoint marks a place among the children of the open node,
// so that the children added since can later be wrapped into a node whose
// kind became known only afterwards.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/invariant.hpp"
#include "tree/green.hpp"
#include "tree/node_cache.hpp"

namespace quelm::tree {

class GreenBuilder {
 public:
  struct Checkpoint {
    uint32_t children;
  };

  GreenBuilder();
  GreenBuilder(const GreenBuilder&) = delete;
  GreenBuilder& operator=(const GreenBuilder&) = delete;
  ~GreenBuilder();

  void start_node(RawKind kind) { parents_.push_back({kind, static_cast<uint32_t>(children_.size())}); }
  // `readable_end`: see NodeCache::token.
  void token(RawKind kind, std::string_view text, const char* readable_end = nullptr) {
    children_.push_back(cache_.token(kind, text, readable_end));
  }
  void finish_node() {
    require(!parents_.empty(), "finish_node without an open node");
    Open open = parents_.back();
    parents_.pop_back();
    std::span<const GreenElementRef> kids(children_.data() + open.first_child, children_.size() - open.first_child);
    GreenElementRef node = cache_.node(open.kind, kids);
    if (kids.empty()) {
      children_.push_back(node);
    } else {
      // The node takes its first child's place; the rest go.
      children_[open.first_child] = node;
      children_.erase(children_.begin() + open.first_child + 1, children_.end());
    }
  }
  // A node of `node_kind` whose only child is a token: start_node, token and
  // finish_node in one step.
  void token_node(RawKind node_kind, RawKind token_kind, std::string_view text, const char* readable_end = nullptr) {
    children_.push_back(cache_.token_node(node_kind, token_kind, text, readable_end));
  }

  // Room for about this many distinct tokens and nodes over one token in the cache.
  void reserve(size_t elements) { cache_.reserve(elements); }

  Checkpoint checkpoint() const { return {static_cast<uint32_t>(children_.size())}; }
  // Opens a node of `kind` that takes the children added since `checkpoint`.
  void start_node_at(Checkpoint checkpoint, RawKind kind);

  // Adds an element built elsewhere (shared, not copied).
  void add_element(GreenElementRef element);

  // Number of nodes still open.
  size_t open_nodes() const { return parents_.size(); }

  // Ends the build: every node must be finished and exactly one top element,
  // a node, must remain.
  GreenNodePtr finish();

 private:
  struct Open {
    RawKind kind;
    uint32_t first_child;
  };
  NodeCache cache_;
  std::vector<Open> parents_;
  std::vector<GreenElementRef> children_;  // each holds one reference
};

}  // namespace quelm::tree
