#pragma once
// Deduplicates green elements while one tree is built: equal tokens (kind and
// text) and equal small nodes (kind and up to three children, compared by
// identity) are made once and shared. The cache keeps a reference to every
// element it made; dropping it releases those that the tree does not use.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tree/green.hpp"

namespace quelm::tree {

class NodeCache {
 public:
  NodeCache() = default;
  NodeCache(const NodeCache&) = delete;
  NodeCache& operator=(const NodeCache&) = delete;
  ~NodeCache();

  // A token of this kind and text: a new reference for the caller.
  GreenElementRef token(RawKind kind, std::string_view text);

  // A node over `children`, taking over the caller's reference to each child;
  // returns a new reference for the caller.
  GreenElementRef node(RawKind kind, std::span<const GreenElementRef> children);

  static constexpr size_t MAX_CACHED_CHILDREN = 3;

 private:
  struct Slot {
    uint64_t hash = 0;
    GreenElementRef element = nullptr;
  };
  std::vector<Slot> slots_;
  size_t used_ = 0;
  // Tokens met lately, by a cheap key: most tokens repeat one of these
  // (punctuation, indentation, common names), and checking here needs no
  // hashing and no probing. Entries are borrowed from the table.
  GreenElementRef recent_[256] = {};

  Slot* find_slot(uint64_t hash, auto&& matches);
  void grow();
};

}  // namespace quelm::tree
