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

  // While private, what this cache makes is seen by the calling thread alone
  // (a builder with a cache of its own, until it hands out its tree), so the
  // reference counts of its elements change without atomic instructions.
  void set_private(bool is_private);

 private:
  struct Slot {
    uint64_t hash = 0;
    GreenElementRef element = nullptr;
  };
  // Declared first, so it is closed last: the elements it holds are released
  // through their blocks whenever their last holder lets go.
  GreenArena arena_;
  std::vector<Slot> slots_;
  size_t used_ = 0;
  // Short tokens met lately, by a key of their text: most tokens repeat one
  // of these (punctuation, indentation, common names), and checking here
  // needs no hashing, no probing and no look at the element. Entries borrow
  // the table's elements; while private, the references handed out from an
  // entry are counted there and settled into the element when it leaves.
  struct Recent {
    GreenElementRef element = nullptr;
    uint64_t text[2] = {0, 0};  // zero-padded
    RawKind kind = 0;
    uint16_t length = 0;
    uint32_t owed = 0;
  };
  static constexpr size_t RECENT_TEXT = sizeof(Recent::text);
  Recent recent_[256];
  void settle(Recent& entry) {
    if (!entry.owed) return;
    entry.element->refs.store(entry.element->refs.load(std::memory_order_relaxed) + entry.owed,
                              std::memory_order_relaxed);
    entry.owed = 0;
  }
  void settle_all() {
    for (Recent& entry : recent_) settle(entry);
  }

  Slot* find_slot(uint64_t hash, auto&& matches);
  // One more reference to an element in the table.
  void retain_made(GreenElementRef element) const {
    if (private_)
      element->refs.store(element->refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    else
      green_retain(element);
  }
  // Gives back a reference to a cached element, which may come from another tree.
  void release_cached(GreenElementRef element) const {
    if (private_ && arena_.owns(element))  // the table holds another reference
      element->refs.store(element->refs.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    else
      green_release(element);
  }
  bool private_ = false;
  void grow();
};

}  // namespace quelm::tree
