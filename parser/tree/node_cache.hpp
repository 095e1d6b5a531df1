#pragma once
// Deduplicates green elements while one tree is built: equal tokens (kind and
// text) and nodes over one token are made once and shared, and so is a small
// node (kind and up to three children, compared by identity) equal to one met
// lately.
//
// The cache holds no references of its own: a build keeps every element it
// was handed until the tree is done (a builder never drops a child), so what
// the cache made stays alive while the cache remembers it, and finishing the
// build costs no walk over everything made. Clear the cache before the tree
// can be dropped.

#include <cstdint>
#include <cstring>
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

  // A token of this kind and text: a new reference for the caller. When the
  // text lies in a larger buffer, `readable_end` (its end) lets short texts
  // be read with whole-word loads.
  GreenElementRef token(RawKind kind, std::string_view text, const char* readable_end = nullptr) {
    if (text.size() > RECENT_TEXT) return lookup_token(kind, text, nullptr, {});
    ShortKey key = short_key(kind, text, readable_end);
    Recent& entry = recent_entry(key);
    if (entry.matches(key)) [[likely]] {
      hand_out(entry);
      return entry.element;
    }
    return lookup_token(kind, text, &entry, key);
  }

  // A node of `node_kind` over one token: token() and node() in one step,
  // which on a hit takes no reference to the token.
  GreenElementRef token_node(RawKind node_kind, RawKind token_kind, std::string_view text,
                             const char* readable_end = nullptr);

  // A node over `children`, taking over the caller's reference to each child;
  // returns a new reference for the caller.
  GreenElementRef node(RawKind kind, std::span<const GreenElementRef> children);

  static constexpr size_t MAX_CACHED_CHILDREN = 3;

  // Forgets every element made, which then lives only in what holds it.
  void clear();

  // Room for about this many distinct elements without growing.
  void reserve(size_t elements);

  // While private, what this cache makes is seen by the calling thread alone
  // (a builder, until it hands out its tree), so the reference counts of its
  // elements change without atomic instructions.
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
  size_t slots_used_ = 0;
  size_t made_ = 0;  // elements made since the last clear
  // Short tokens met lately, by a key of their text: most tokens repeat one
  // of these (punctuation, indentation, common names), and checking here
  // needs no hashing, no probing and no look at the element. While private,
  // the references handed out from an entry are counted there and settled
  // into the element when it leaves.
  // A short token's text zero-padded into two words, its kind and length,
  // and a hash of them (its high bits pick the recent entry).
  struct ShortKey {
    uint64_t text[2] = {0, 0};
    uint32_t kind_length = 0;  // kind in the high half
    uint64_t mixed = 0;
  };
  struct Recent {
    GreenElementRef element = nullptr;
    uint64_t text[2] = {0, 0};
    uint32_t kind_length = 0;
    uint32_t owed = 0;
    bool matches(const ShortKey& key) const {
      return element && kind_length == key.kind_length && text[0] == key.text[0] && text[1] == key.text[1];
    }
  };
  // Nodes over one token met lately, by the token and the node's kind (a
  // name over a common identifier, say): found again without hashing or
  // probing.
  struct RecentWrap {
    GreenElementRef token = nullptr;
    GreenElementRef node = nullptr;
    RawKind kind = 0;
  };
  static constexpr unsigned RECENT_WRAP_BITS = 8;
  // Small nodes over several children met lately, by kind and children: a
  // node equal to one of these is that node again. Such nodes are not kept
  // in the table: looking every one up there costs more time than the few
  // equal nodes far apart save in memory.
  struct RecentNode {
    GreenElementRef node = nullptr;
    GreenElementRef children[MAX_CACHED_CHILDREN] = {};
    RawKind kind = 0;
    uint8_t count = 0;
    bool matches(RawKind k, std::span<const GreenElementRef> kids) const {
      if (!node || kind != k || count != kids.size()) return false;
      for (size_t i = 0; i < kids.size(); ++i)
        if (children[i] != kids[i]) return false;
      return true;
    }
  };
  static constexpr unsigned RECENT_NODE_BITS = 9;
  RecentNode recent_nodes_[size_t{1} << RECENT_NODE_BITS];
  RecentWrap recent_wraps_[size_t{1} << RECENT_WRAP_BITS];
  static size_t recent_wrap_index(GreenElementRef token, RawKind kind) {
    uint64_t h = (reinterpret_cast<uintptr_t>(token) ^ (uint64_t{kind} << 3)) * 0x9E3779B97F4A7C15ULL;
    return h >> (64 - RECENT_WRAP_BITS);
  }
  static constexpr size_t RECENT_TEXT = sizeof(ShortKey::text);
  static constexpr unsigned RECENT_BITS = 8;
  Recent recent_[size_t{1} << RECENT_BITS];
  static ShortKey short_key(RawKind kind, std::string_view text, const char* readable_end);
  Recent& recent_entry(const ShortKey& key) { return recent_[key.mixed >> (64 - RECENT_BITS)]; }
  // The token through the hash table; `entry`, if any, then remembers it under `key`.
  GreenElementRef lookup_token(RawKind kind, std::string_view text, Recent* entry, const ShortKey& key);
  // The same without a reference for the caller, unless the token is new
  // (`made`): its one reference then still waits for a holder.
  GreenElementRef intern_token(RawKind kind, std::string_view text, Recent* entry, const ShortKey& key,
                               bool& made);
  GreenElementRef borrow_token(RawKind kind, std::string_view text, const char* readable_end, bool& made) {
    if (text.size() > RECENT_TEXT) return intern_token(kind, text, nullptr, {}, made);
    ShortKey key = short_key(kind, text, readable_end);
    Recent& entry = recent_entry(key);
    if (entry.matches(key)) [[likely]]
      return entry.element;
    return intern_token(kind, text, &entry, key, made);
  }
  void settle(Recent& entry) {
    if (!entry.owed) return;
    entry.element->refs.store(entry.element->refs.load(std::memory_order_relaxed) + entry.owed,
                              std::memory_order_relaxed);
    entry.owed = 0;
  }
  void settle_all() {
    for (Recent& entry : recent_) settle(entry);
  }
  // One more reference to a recent entry's element.
  void hand_out(Recent& entry) {
    if (private_)
      ++entry.owed;
    else
      green_retain(entry.element);
  }

  Slot* find_slot(uint64_t hash, auto&& matches);
  Slot* find_node(uint64_t hash, RawKind kind, std::span<const GreenElementRef> children);
  // A new node with its one reference for the caller, put in the slot.
  GreenElementRef make_node_in(Slot& slot, uint64_t hash, RawKind kind, std::span<const GreenElementRef> children);
  // The same, in no slot.
  GreenElementRef make_cached_node(RawKind kind, std::span<const GreenElementRef> children);
  // One more reference to an element made here.
  void retain_made(GreenElementRef element) const {
    if (private_)
      element->refs.store(element->refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    else
      green_retain(element);
  }
  // Gives back a reference to a cached element, which may come from another tree.
  void release_cached(GreenElementRef element) const {
    if (private_ && arena_.owns(element))  // the cached node that was found holds it too
      element->refs.store(element->refs.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    else
      green_release(element);
  }
  bool private_ = false;
  void grow();
  void rehash(size_t size);
};

// The text (at most 16 bytes) zero-padded into two words: two masked loads
// where 16 bytes may be read, otherwise fixed-size loads inside the text.
inline NodeCache::ShortKey NodeCache::short_key(RawKind kind, std::string_view text, const char* readable_end) {
  const char* p = text.data();
  size_t n = text.size();
  auto load = [](const char* at, auto word) {
    std::memcpy(&word, at, sizeof(word));
    return uint64_t{word};
  };
  ShortKey key;
  if (n > 0 && readable_end && readable_end - p >= 16) {
    size_t low = n < 8 ? n : 8;
    size_t high = n - low;
    key.text[0] = load(p, uint64_t{}) & (~uint64_t{0} >> (64 - 8 * low));
    key.text[1] = high ? load(p + 8, uint64_t{}) & (~uint64_t{0} >> (64 - 8 * high)) : 0;
  } else if (n >= 8) {
    key.text[0] = load(p, uint64_t{});
    if (n > 8) key.text[1] = load(p + n - 8, uint64_t{}) >> (8 * (16 - n));
  } else if (n >= 4) {
    key.text[0] = load(p, uint32_t{}) | (load(p + n - 4, uint32_t{}) << (8 * (n - 4)));
  } else if (n > 0) {
    auto byte = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
    key.text[0] = byte(0) | byte(n / 2) | byte(n - 1);
  }
  key.kind_length = (uint32_t{kind} << 16) | static_cast<uint32_t>(n);
  key.mixed = ((key.text[0] * 0x9E3779B97F4A7C15ULL) ^ (key.text[1] * 0xC2B2AE3D27D4EB4FULL) ^
               (uint64_t{key.kind_length} << 20)) *
              0xff51afd7ed558ccdULL;
  return key;
}

}  // namespace quelm::tree
