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

// Small texts need small tables: every slot is zeroed when a table is made.
constexpr size_t MIN_SLOTS = 256;

}  // namespace

NodeCache::~NodeCache() { clear(); }

void NodeCache::clear() {
  // Nothing made, nothing remembered: the tables are empty already.
  if (!made_) return;
  settle_all();
  made_ = 0;
  slots_.clear();
  slots_used_ = 0;
  for (Recent& entry : recent_) entry = {};
  for (RecentWrap& wrap : recent_wraps_) wrap = {};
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

void NodeCache::set_private(bool is_private) {
  if (!is_private) settle_all();
  private_ = is_private;
}

GreenElementRef NodeCache::intern_token(RawKind kind, std::string_view text, Recent* entry, const ShortKey& key,
                                        bool& made) {
  // A short token's hash comes from its key, already computed.
  uint64_t hash = entry ? mix(key.mixed) | 1 : hash_token(kind, text);
  Slot* slot = find_slot(hash, [&](GreenElementRef e) {
    return e->kind == kind && e->is_token && e->as_token()->text() == text;
  });
  if (!slot->element) {
    slot->hash = hash;
    slot->element = make_green_token(kind, text, &arena_).detach();
    slot->element->cached = true;
    ++made_;
    ++slots_used_;
    made = true;
  }
  if (entry) {
    settle(*entry);
    *entry = {slot->element, {key.text[0], key.text[1]}, key.kind_length, 0};
  }
  return slot->element;
}

GreenElementRef NodeCache::lookup_token(RawKind kind, std::string_view text, Recent* entry, const ShortKey& key) {
  bool made = false;
  GreenElementRef token = intern_token(kind, text, entry, key, made);
  if (!made) retain_made(token);
  return token;
}

namespace {

uint64_t node_hash_start(RawKind kind, size_t children) {
  return 0xC2B2AE3D27D4EB4FULL ^ (uint64_t{kind} << 40) ^ (children << 56);
}
uint64_t node_hash_step(uint64_t h, GreenElementRef child) {
  h = (h ^ reinterpret_cast<uintptr_t>(child)) * 0x9E3779B97F4A7C15ULL;
  return h ^ (h >> 29);
}
uint64_t node_hash_end(uint64_t h) { return mix(h) | 1; }  // 0 marks an empty slot

}  // namespace

NodeCache::Slot* NodeCache::find_node(uint64_t hash, RawKind kind, std::span<const GreenElementRef> children) {
  return find_slot(hash, [&](GreenElementRef e) {
    if (e->kind != kind || e->is_token) return false;
    const GreenNode* node = e->as_node();
    if (node->child_count() != children.size()) return false;
    // At most three pointers: a loop, not a call to memcmp.
    for (uint32_t i = 0; i < children.size(); ++i)
      if (node->child(i) != children[i]) return false;
    return true;
  });
}

// Fills an empty slot with a new node that takes over the given references.
GreenElementRef NodeCache::make_node_in(Slot& slot, uint64_t hash, RawKind kind,
                                        std::span<const GreenElementRef> children) {
  slot.hash = hash;
  slot.element = make_cached_node(kind, children);
  ++slots_used_;
  return slot.element;
}

GreenElementRef NodeCache::make_cached_node(RawKind kind, std::span<const GreenElementRef> children) {
  GreenElementRef node = make_green_node_adopting(kind, children, &arena_).detach();
  node->cached = true;
  ++made_;
  return node;
}

GreenElementRef NodeCache::node(RawKind kind, std::span<const GreenElementRef> children) {
  // A node over a child that is unique cannot have an equal twin: no lookup.
  // The hash that picks the recent entry is gathered on the way.
  if (children.size() > MAX_CACHED_CHILDREN) return make_green_node_adopting(kind, children, &arena_).detach();
  uint64_t h = node_hash_start(kind, children.size());
  for (GreenElementRef child : children) {
    if (!child->cached) return make_green_node_adopting(kind, children, &arena_).detach();
    h = node_hash_step(h, child);
  }
  RecentNode& entry = recent_nodes_[h >> (64 - RECENT_NODE_BITS)];
  if (entry.matches(kind, children)) {
    // The cached node already holds the children: give back the caller's references.
    for (GreenElementRef child : children) release_cached(child);
    retain_made(entry.node);
  } else {
    entry.node = make_cached_node(kind, children);
    entry.kind = kind;
    entry.count = static_cast<uint8_t>(children.size());
    // At most three pointers: a loop, not a call to memmove.
    for (size_t i = 0; i < children.size(); ++i) entry.children[i] = children[i];
  }
  return entry.node;
}

GreenElementRef NodeCache::token_node(RawKind node_kind, RawKind token_kind, std::string_view text,
                                      const char* readable_end) {
  bool made = false;
  GreenElementRef token = borrow_token(token_kind, text, readable_end, made);
  RecentWrap& wrap = recent_wraps_[recent_wrap_index(token, node_kind)];
  if (wrap.token == token && wrap.kind == node_kind) {
    retain_made(wrap.node);
    return wrap.node;
  }
  uint64_t hash = node_hash_end(node_hash_step(node_hash_start(node_kind, 1), token));
  Slot* slot = find_node(hash, node_kind, {&token, 1});
  if (slot->element) {
    retain_made(slot->element);
  } else {
    // The new node holds the token: with the new token's first reference, or another.
    if (!made) retain_made(token);
    make_node_in(*slot, hash, node_kind, {&token, 1});
  }
  wrap = {token, slot->element, node_kind};
  return slot->element;
}

}  // namespace quelm::tree
