#pragma once
// Shares equal green elements while a tree is built, so that a repeated token
// or small subtree is stored once. What holds:
//
// - Cached: every token, and every node of at most three children that all
//   came from a node cache. A node over more children, or over a child made
//   apart, is made apart too: a unique child has no twin, so neither does its
//   parent, and large nodes repeat too rarely to pay for a look-up.
// - Equal: tokens of the same kind and text; nodes of the same kind over the
//   same children, compared by identity. Since equal children are one element
//   already, equal subtrees become one element level by level.
// - Found: a token, or a node over one token, equal to one made since the
//   last clear is that one, as the table holds them all. Any other cached
//   node is the one in its recent entry if that is equal: equal nodes met
//   lately are one, equal nodes far apart may be two. Which rule applies
//   depends on the node alone, never on the call that builds it.
// - Hashes come from what makes elements equal and from nothing else: a
//   token's from its kind and text (however the text was read), a node's from
//   its kind and its children's addresses. They pick the table slot and the
//   recent entry, so equal elements always meet there. A recent entry names
//   an element of the table, or a node kept nowhere else, so a look-up that
//   misses it and goes on to the table finds what it would have found.
// - References: the cache holds none. Its caller keeps every element handed
//   out alive until the cache is cleared (a builder drops no child before its
//   tree is done), so what the cache remembers stays alive, and finishing a
//   build costs no walk over everything made. While private, counts change
//   with plain loads and stores.
// - After clear() nothing is remembered and every count is in its element:
//   the tree may be dropped or go to other threads once the cache is no
//   longer private, and the cache serves the next build as if new.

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
  ~NodeCache() = default;

  // A token of this kind and text: a new reference for the caller. When the
  // text lies in a larger buffer, `readable_end` (its end) lets short texts
  // be read with whole-word loads.
  GreenElementRef token(RawKind kind, std::string_view text, const char* readable_end = nullptr) {
    if (text.size() > SHORT_TEXT) return table_token(kind, text, nullptr, {});
    ShortKey key = short_key(kind, text, readable_end);
    RecentToken& entry = recent_tokens_[key.recent_index()];
    if (entry.matches(key)) [[likely]] {
      retain_made(entry.element);
      return entry.element;
    }
    return table_token(kind, text, &entry, key);
  }

  // A node over `children`, taking over the caller's reference to each child;
  // returns a new reference for the caller.
  GreenElementRef node(RawKind kind, std::span<const GreenElementRef> children);

  // A node of `node_kind` over one token: token() and node() in one step.
  GreenElementRef token_node(RawKind node_kind, RawKind token_kind, std::string_view text,
                             const char* readable_end = nullptr);

  static constexpr size_t MAX_CACHED_CHILDREN = 3;

  // Forgets every element made, which then lives only in what holds it.
  void clear();

  // Room in the table for about this many distinct tokens and nodes over one
  // token without growing.
  void reserve(size_t elements);

  // While private, what this cache makes is seen by the calling thread alone
  // (a builder, until it hands out its tree), so the reference counts of its
  // elements change without atomic instructions. Not again once a tree was
  // handed out: its elements, placed by this cache's arena, would count as
  // private if a later build took them in.
  void set_private(bool is_private) { private_ = is_private; }

 private:
  // Declared first, so it is closed last: the elements it holds are released
  // through their blocks whenever their last holder lets go.
  GreenArena arena_;

  // The table: open addressing, linear probing, at most half full.
  struct Slot {
    uint64_t hash = 0;  // 0 marks an empty slot
    GreenElementRef element = nullptr;
  };
  std::vector<Slot> slots_;
  size_t slots_used_ = 0;
  Slot* find_slot(uint64_t hash, auto&& matches);
  void grow();
  void rehash(size_t size);

  // A short token's text zero-padded into two words, with its kind and length.
  struct ShortKey {
    uint64_t text[2] = {0, 0};
    uint32_t kind_length = 0;  // kind in the high half
    size_t recent_index() const {
      uint64_t h =
          ((text[0] * 0x9E3779B97F4A7C15ULL) ^ (text[1] * 0xC2B2AE3D27D4EB4FULL) ^ (uint64_t{kind_length} << 20)) *
          0xff51afd7ed558ccdULL;
      return h >> (64 - RECENT_TOKEN_BITS);
    }
  };
  static constexpr size_t SHORT_TEXT = sizeof(ShortKey::text);
  static ShortKey short_key(RawKind kind, std::string_view text, const char* readable_end);

  // Short tokens met lately, by their key: most tokens repeat one of these
  // (punctuation, indentation, common names), and checking here needs no
  // hashing of the text, no probing and no look at the element.
  struct RecentToken {
    GreenElementRef element = nullptr;
    uint64_t text[2] = {0, 0};
    uint32_t kind_length = 0;
    bool matches(const ShortKey& key) const {
      return element && kind_length == key.kind_length && text[0] == key.text[0] && text[1] == key.text[1];
    }
  };
  static constexpr unsigned RECENT_TOKEN_BITS = 8;
  RecentToken recent_tokens_[size_t{1} << RECENT_TOKEN_BITS];

  // The token through the table, with a new reference for the caller;
  // `entry`, if any, then remembers it under `key`.
  GreenElementRef table_token(RawKind kind, std::string_view text, RecentToken* entry, const ShortKey& key);

  // Nodes met lately, by kind and children: those over one token (a name
  // over a common identifier) in front of the table, the others (an argument
  // over that name) on their own. Apart, so that a node over one token and
  // its parent, which meet in turn, never keep pushing each other out.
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
  static constexpr unsigned RECENT_TOKEN_NODE_BITS = 8;
  RecentNode recent_token_nodes_[size_t{1} << RECENT_TOKEN_NODE_BITS];
  static constexpr unsigned RECENT_NODE_BITS = 9;
  RecentNode recent_nodes_[size_t{1} << RECENT_NODE_BITS];

  // Nodes over one token are kept in the table: they are many, and most
  // repeat far apart. Other nodes are shared only through their recent
  // entry: looking each up in the table costs more time than the few equal
  // nodes far apart save in memory.
  static bool in_table(std::span<const GreenElementRef> children) {
    return children.size() == 1 && children[0]->is_token;
  }
  // The cached node of `kind` over `children`, whose hash was gathered into
  // `h`, with a new reference for the caller. If it was found, the caller
  // still holds its references to the children; if it was `made`, the new
  // node took them over.
  [[gnu::always_inline]] inline GreenElementRef cached_node(uint64_t h, RawKind kind,
                                                            std::span<const GreenElementRef> children, bool& made);
  // The slot of the node of `kind` over `token`: holding it, or empty for it.
  Slot& node_slot(uint64_t hash, RawKind kind, GreenElementRef token);
  // A new cached node over `children`, taking over the caller's references
  // and returning one for the caller; put in `slot`, if any, and in `entry`.
  GreenElementRef make_node(Slot* slot, uint64_t hash, RecentNode& entry, RawKind kind,
                            std::span<const GreenElementRef> children);
  // `entry` now names `node`, which is returned.
  static GreenElementRef remember(RecentNode& entry, GreenElementRef node, RawKind kind,
                                  std::span<const GreenElementRef> children);

  size_t made_ = 0;  // cached elements made since the last clear
  bool private_ = false;

  // One more reference to an element made here.
  void retain_made(GreenElementRef element) const {
    if (private_)
      element->refs.store(element->refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    else
      green_retain(element);
  }
  // Gives back a reference to an element made here, which something else holds too.
  void release_made(GreenElementRef element) const {
    if (private_)
      element->refs.store(element->refs.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    else
      green_release(element);
  }
  // Gives back a reference to a cached element, which may come from another tree.
  void release_cached(GreenElementRef element) const {
    if (private_ && arena_.owns(element))  // the cached node that was found holds it too
      element->refs.store(element->refs.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    else
      green_release(element);
  }
};

// The text (at most 16 bytes) zero-padded into two words: two masked loads
// where 16 bytes may be read, otherwise fixed-size loads inside the text.
// Either way the words are the same.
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
  return key;
}

}  // namespace quelm::tree
