#include "tree/node_cache.hpp"

#include <algorithm>
#include <cstring>

namespace quelm::tree {
namespace {

inline uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

uint64_t hash_token(RawKind kind, std::string_view text) {
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ (uint64_t{kind} << 32) ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    h = (h ^ word) * 0x100000001B3ULL;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  if (i < text.size()) std::memcpy(&tail, text.data() + i, text.size() - i);
  h = (h ^ tail) * 0x100000001B3ULL;
  return mix(h) | 1;  // 0 marks an empty slot
}

// A node's hash, gathered child by child; the end mixes it for the table.
uint64_t node_hash_start(RawKind kind, size_t children) {
  return 0xC2B2AE3D27D4EB4FULL ^ (uint64_t{kind} << 40) ^ (children << 56);
}
uint64_t node_hash_step(uint64_t h, GreenElementRef child) {
  h = (h ^ reinterpret_cast<uintptr_t>(child)) * 0x9E3779B97F4A7C15ULL;
  return h ^ (h >> 29);
}
uint64_t node_hash_end(uint64_t h) { return mix(h) | 1; }  // 0 marks an empty slot

// Small texts need small tables: every slot is zeroed when a table is made.
constexpr size_t MIN_SLOTS = 256;

}  // namespace

void NodeCache::clear() {
  // Nothing made, nothing remembered: the tables are empty already.
  if (!made_) return;
  made_ = 0;
  slots_.clear();
  slots_used_ = 0;
  for (RecentToken& entry : recent_tokens_) entry = {};
  for (RecentNode& entry : recent_token_nodes_) entry = {};
  for (RecentNode& entry : recent_nodes_) entry = {};
}

NodeCache::Slot* NodeCache::find_slot(uint64_t hash, auto&& matches) {
  if ((slots_used_ + 1) * 2 > slots_.size()) grow();
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.hash == 0) return &slot;
    if (slot.hash == hash && matches(slot.element)) return &slot;
  }
}

void NodeCache::reserve(size_t elements) {
  size_t wanted = MIN_SLOTS;
  while (wanted < elements * 2) wanted *= 2;
  if (wanted > slots_.size()) rehash(wanted);
}

void NodeCache::grow() { rehash(std::max<size_t>(MIN_SLOTS, slots_.size() * 2)); }

void NodeCache::rehash(size_t size) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(size, Slot{});
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.hash == 0) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

GreenElementRef NodeCache::table_token(RawKind kind, std::string_view text, RecentToken* entry, const ShortKey& key) {
  uint64_t hash = hash_token(kind, text);
  Slot* slot = find_slot(
      hash, [&](GreenElementRef e) { return e->kind == kind && e->is_token && e->as_token()->text() == text; });
  if (slot->element) {
    retain_made(slot->element);
  } else {
    // The new token's one reference is the caller's.
    *slot = {hash, make_green_token(kind, text, &arena_).detach()};
    slot->element->cached = true;
    ++made_;
    ++slots_used_;
  }
  if (entry) *entry = {slot->element, {key.text[0], key.text[1]}, key.kind_length};
  return slot->element;
}

NodeCache::Slot& NodeCache::node_slot(uint64_t hash, RawKind kind, GreenElementRef token) {
  return *find_slot(hash, [&](GreenElementRef e) {
    return e->kind == kind && !e->is_token && e->as_node()->child_count() == 1 && e->as_node()->child(0) == token;
  });
}

GreenElementRef NodeCache::make_node(Slot* slot, uint64_t hash, RecentNode& entry, RawKind kind,
                                     std::span<const GreenElementRef> children) {
  GreenElementRef node = make_green_node_adopting(kind, children, &arena_).detach();
  node->cached = true;
  ++made_;
  if (slot) {
    *slot = {hash, node};
    ++slots_used_;
  }
  return remember(entry, node, kind, children);
}

GreenElementRef NodeCache::remember(RecentNode& entry, GreenElementRef node, RawKind kind,
                                    std::span<const GreenElementRef> children) {
  entry.node = node;
  entry.kind = kind;
  entry.count = static_cast<uint8_t>(children.size());
  // At most three pointers: a loop, not a call to memmove.
  for (size_t i = 0; i < children.size(); ++i) entry.children[i] = children[i];
  return node;
}

GreenElementRef NodeCache::cached_node(uint64_t h, RawKind kind, std::span<const GreenElementRef> children,
                                       bool& made) {
  bool kept = in_table(children);
  RecentNode& entry =
      kept ? recent_token_nodes_[h >> (64 - RECENT_TOKEN_NODE_BITS)] : recent_nodes_[h >> (64 - RECENT_NODE_BITS)];
  GreenElementRef found = entry.matches(kind, children) ? entry.node : nullptr;
  Slot* slot = nullptr;
  uint64_t hash = 0;
  if (!found && kept) {
    hash = node_hash_end(h);
    slot = &node_slot(hash, kind, children[0]);
    if (slot->element) found = remember(entry, slot->element, kind, children);
  }
  if (!found) {
    made = true;
    return make_node(slot, hash, entry, kind, children);
  }
  retain_made(found);
  return found;
}

GreenElementRef NodeCache::node(RawKind kind, std::span<const GreenElementRef> children) {
  // A node over a child made apart cannot have an equal twin: no look-up.
  // The hash is gathered on the way.
  if (children.size() > MAX_CACHED_CHILDREN) return make_green_node_adopting(kind, children, &arena_).detach();
  uint64_t h = node_hash_start(kind, children.size());
  for (GreenElementRef child : children) {
    if (!child->cached) return make_green_node_adopting(kind, children, &arena_).detach();
    h = node_hash_step(h, child);
  }
  bool made = false;
  GreenElementRef node = cached_node(h, kind, children, made);
  // The node found already holds the children: give back the caller's references.
  if (!made)
    for (GreenElementRef child : children) release_cached(child);
  return node;
}

GreenElementRef NodeCache::token_node(RawKind node_kind, RawKind token_kind, std::string_view text,
                                      const char* readable_end) {
  GreenElementRef token = this->token(token_kind, text, readable_end);
  bool made = false;
  GreenElementRef node =
      cached_node(node_hash_step(node_hash_start(node_kind, 1), token), node_kind, {&token, 1}, made);
  // The token was made here, so its reference goes back without a look at where it lives.
  if (!made) release_made(token);
  return node;
}

}  // namespace quelm::tree
