#include "tree/green.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "common/invariant.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELM_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QUELM_HAS_ADDRESS_SANITIZER
#define QUELM_HAS_ADDRESS_SANITIZER 0
#endif

namespace quelm::tree {

namespace {

using BlockHeader = GreenArenaBlock;
constexpr uint32_t OPEN_BLOCK_BIAS = uint32_t{1} << 30;
constexpr size_t BLOCK_START = (sizeof(BlockHeader) + 7) & ~size_t{7};

BlockHeader* block_of(const GreenHeader* element) { return GreenArena::block_of(element); }

#if defined(__SANITIZE_ADDRESS__) || QUELM_HAS_ADDRESS_SANITIZER
// A block of its own per allocation, never kept, so that the sanitizer sees
// every use after free.
constexpr unsigned SLAB_BLOCKS = 1;
constexpr size_t MAX_KEPT_BLOCKS = 0;
#else
constexpr unsigned SLAB_BLOCKS = 16;      // 64 KiB
constexpr size_t MAX_KEPT_BLOCKS = 4096;  // 16 MiB
#endif

using SlabMask = uint32_t;  // a bit per block of a slab
static_assert(SLAB_BLOCKS <= 32);
constexpr SlabMask ALL_BLOCKS = SLAB_BLOCKS == 32 ? ~SlabMask{0} : (SlabMask{1} << SLAB_BLOCKS) - 1;

// A block that is free, and the slab it was cut from.
struct FreeBlock {
  void* memory;
  GreenArenaSlab* slab;
};

}  // namespace

// Blocks are cut from slabs of several: an aligned allocation per block
// would cost about twice the block, as the allocator cannot use the gap it
// leaves in front of each one. A block that no thread keeps goes back to its
// slab, which lends it out again before a new slab is cut; a slab whose
// blocks are all back is freed.
struct GreenArenaSlab {
  char* memory;
  SlabMask back = 0;               // the blocks back in the slab
  GreenArenaSlab* prev = nullptr;  // among the slabs with blocks back
  GreenArenaSlab* next = nullptr;
};

namespace {

// The slabs with blocks back in them, for all threads.
class SlabPool {
 public:
  // Moves the blocks back in one slab to `out`; false when there are none.
  bool lend(std::vector<FreeBlock>& out) {
    std::lock_guard lock(mutex_);
    GreenArenaSlab* slab = first_;
    if (!slab) return false;
    for (SlabMask back = slab->back; back; back &= back - 1)
      out.push_back({slab->memory + std::countr_zero(back) * GreenArena::BLOCK_SIZE, slab});
    slab->back = 0;
    unlink(slab);
    return true;
  }

  void give_back(FreeBlock block) {
    GreenArenaSlab* slab = block.slab;
    auto index = static_cast<unsigned>((static_cast<char*>(block.memory) - slab->memory) / GreenArena::BLOCK_SIZE);
    std::lock_guard lock(mutex_);
    bool had_none = slab->back == 0;
    require((slab->back >> index & 1) == 0, "an arena block given back twice");
    slab->back |= SlabMask{1} << index;
    if (slab->back == ALL_BLOCKS) {
      if (!had_none) unlink(slab);
      std::free(slab->memory);
      delete slab;
    } else if (had_none) {
      slab->next = first_;
      if (first_) first_->prev = slab;
      first_ = slab;
    }
  }

 private:
  void unlink(GreenArenaSlab* slab) {
    (slab->prev ? slab->prev->next : first_) = slab->next;
    if (slab->next) slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
  }

  std::mutex mutex_;
  GreenArenaSlab* first_ = nullptr;
};

// Never destroyed: blocks come back from threads that end at any time.
SlabPool& slab_pool() {
  static auto* pool = new SlabPool();
  return *pool;
}

// Freed blocks of this thread, reused by the next arenas: parsing file after
// file needs the same blocks again.
class BlockCache {
 public:
  ~BlockCache() {
    closed_ = true;
    for (FreeBlock block : blocks_) slab_pool().give_back(block);
  }
  FreeBlock take() {
    if (blocks_.empty() && !slab_pool().lend(blocks_)) cut_slab();
    FreeBlock block = blocks_.back();
    blocks_.pop_back();
    return block;
  }
  void give(FreeBlock block) {
    if (closed_ || blocks_.size() >= MAX_KEPT_BLOCKS) return slab_pool().give_back(block);
    blocks_.push_back(block);
  }

 private:
  // The blocks of a new slab, the first one to be taken first.
  void cut_slab() {
    auto* slab = new GreenArenaSlab{nullptr};
    slab->memory = static_cast<char*>(std::aligned_alloc(GreenArena::BLOCK_SIZE, SLAB_BLOCKS * GreenArena::BLOCK_SIZE));
    if (!slab->memory) {
      delete slab;
      throw std::bad_alloc();
    }
    for (unsigned i = SLAB_BLOCKS; i-- > 0;) blocks_.push_back({slab->memory + i * GreenArena::BLOCK_SIZE, slab});
  }

  std::vector<FreeBlock> blocks_;
  bool closed_ = false;
};

thread_local BlockCache block_cache;

void drop_block_references(BlockHeader* block, uint32_t count) {
  if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
    GreenArenaSlab* slab = block->slab;
    block->~BlockHeader();
    block_cache.give({block, slab});
  }
}

// Frees dead elements; the releases of one arena block are counted
// together, since a subtree's elements mostly share a block.
class ElementFreer {
 public:
  ElementFreer() = default;
  ElementFreer(const ElementFreer&) = delete;
  ElementFreer& operator=(const ElementFreer&) = delete;
  ~ElementFreer() { flush(); }

  void free(GreenElementRef element) {
    if (!element->in_arena) {
      ::operator delete(const_cast<GreenHeader*>(element));
      return;
    }
    BlockHeader* block = block_of(element);
    if (block != block_) {
      flush();
      block_ = block;
    }
    ++count_;
  }

 private:
  void flush() {
    if (count_) drop_block_references(block_, count_);
    count_ = 0;
  }
  BlockHeader* block_ = nullptr;
  uint32_t count_ = 0;
};

// Memory for an element, from the arena when there is one and it fits.
void* allocate_element(size_t bytes, GreenArena* arena, bool& in_arena) {
  if (arena)
    if (void* memory = arena->allocate(bytes)) {
      in_arena = true;
      return memory;
    }
  in_arena = false;
  return ::operator new(bytes);
}

}  // namespace

GreenArena::~GreenArena() { close_block(); }

void GreenArena::close_block() {
  if (!block_) return;
  drop_block_references(reinterpret_cast<BlockHeader*>(block_), OPEN_BLOCK_BIAS - elements_);
  block_ = nullptr;
}

void GreenArena::open_block() {
  close_block();
  FreeBlock block = block_cache.take();
  block_ = static_cast<char*>(block.memory);
  new (block_) BlockHeader{OPEN_BLOCK_BIAS, this, block.slab};
  used_ = BLOCK_START;
  elements_ = 0;
}

// A kind at or above the limit would lose its high bit in its parent's tag.
static void check_kind(RawKind kind) {
  if (kind >= RAW_KIND_LIMIT) [[unlikely]]
    invariant_failed("syntax tree kind out of range");
}

struct GreenAccess {
  static size_t node_bytes(uint32_t count) {
    return GreenNode::children_at() + count * (sizeof(GreenElementRef) + sizeof(uint32_t) + sizeof(uint16_t));
  }

  // Allocates a node; the caller fills its children with references it owns.
  static GreenNode* allocate_node(RawKind kind, uint32_t count, GreenArena* arena = nullptr) {
    check_kind(kind);
    bool in_arena;
    void* memory = allocate_element(node_bytes(count), arena, in_arena);
    auto* node = static_cast<GreenNode*>(memory);
    new (&node->refs) std::atomic<uint32_t>(1);
    node->kind = kind;
    node->is_token = false;
    node->cached = false;
    node->in_arena = in_arena;
    node->text_len = 0;
    node->count_ = count;
    return node;
  }

  static GreenElementRef* children(GreenNode* node) { return const_cast<GreenElementRef*>(node->child_array()); }
  static uint32_t* offsets(GreenNode* node) { return const_cast<uint32_t*>(node->offset_array()); }
  static uint16_t* tags(GreenNode* node) { return const_cast<uint16_t*>(node->tag_array()); }
  static uint16_t tag(GreenElementRef child) {
    return static_cast<uint16_t>(child->kind | (child->is_token ? GreenNode::TOKEN_TAG : 0));
  }

  // Fills offsets, tags and the text length from the children already stored.
  static void seal(GreenNode* node) {
    uint64_t total = 0;
    GreenElementRef* kids = children(node);
    uint32_t* offs = offsets(node);
    uint16_t* child_tags = tags(node);
    for (uint32_t i = 0; i < node->count_; ++i) {
      offs[i] = static_cast<uint32_t>(total);
      child_tags[i] = tag(kids[i]);
      total += kids[i]->text_len;
      if (total > UINT32_MAX) [[unlikely]]
        invariant_failed("syntax tree text of 4 GiB or more");
    }
    node->text_len = static_cast<uint32_t>(total);
  }
};

uint32_t GreenNode::covering_child(uint32_t start, uint32_t end) const {
  uint32_t index = child_index_at(start);
  if (index == count_) return count_;
  auto holds = [&](uint32_t i) {
    uint32_t child_start = child_offset(i);
    uint32_t child_stop = child_start + child_len(i);
    bool empty_child = child_start == child_stop;
    return child_start <= start && end <= child_stop && !(empty_child && start != end);
  };
  if (holds(index)) return index;
  // An empty range at the end of a child: the child on its left.
  if (start == end && index > 0 && holds(index - 1)) return index - 1;
  return count_;
}

uint32_t GreenNode::child_index_at(uint32_t relative_offset) const {
  const uint32_t* offs = offset_array();
  const uint32_t* it = std::upper_bound(offs, offs + count_, relative_offset);
  if (it == offs) return count_;
  return static_cast<uint32_t>(it - offs - 1);
}

void GreenNode::append_text(std::string& out) const {
  // Iterative preorder over the green tree: depth is unbounded.
  std::vector<std::pair<const GreenNode*, uint32_t>> stack;
  stack.emplace_back(this, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->count_) {
      stack.pop_back();
      continue;
    }
    uint32_t index = next++;
    if (const GreenNode* child = node->child_node(index))
      stack.emplace_back(child, 0);
    else
      out.append(static_cast<const GreenToken*>(node->child(index))->text());
  }
}

std::string GreenNode::text() const {
  std::string out;
  out.reserve(text_len);
  append_text(out);
  return out;
}

// Gives up one reference; true when it was the last. A count of one means
// the caller holds the only reference, which no other thread can then copy
// or drop, so the common case of an unshared element needs no atomic
// read-modify-write.
static bool drop_reference(GreenElementRef element) {
  if (element->refs.load(std::memory_order_acquire) == 1) return true;
  if (element->refs.fetch_sub(1, std::memory_order_release) != 1) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

void green_release(GreenElementRef element) {
  if (!drop_reference(element)) return;
  ElementFreer freer;
  if (element->is_token) {
    freer.free(element);
    return;
  }
  // Children that this release frees go on an explicit stack.
  thread_local std::vector<GreenElementRef> pending;
  size_t base = pending.size();
  pending.push_back(element);
  while (pending.size() > base) {
    GreenElementRef dead = pending.back();
    pending.pop_back();
    if (const GreenNode* node = dead->as_node()) {
      // A token dies here: only a node goes on the stack.
      for (uint32_t i = 0, count = node->child_count(); i < count; ++i) {
        GreenElementRef child = node->child(i);
        if (!drop_reference(child)) continue;
        if (node->child_is_token(i))
          freer.free(child);
        else
          pending.push_back(child);
      }
    }
    freer.free(dead);
  }
}

GreenTokenPtr make_green_token(RawKind kind, std::string_view text, GreenArena* arena) {
  if (text.size() > UINT32_MAX) [[unlikely]]
    invariant_failed("syntax tree text of 4 GiB or more");
  check_kind(kind);
  bool in_arena;
  void* memory = allocate_element(sizeof(GreenToken) + text.size(), arena, in_arena);
  auto* token = static_cast<GreenToken*>(memory);
  new (&token->refs) std::atomic<uint32_t>(1);
  token->kind = kind;
  token->is_token = true;
  token->cached = false;
  token->in_arena = in_arena;
  token->text_len = static_cast<uint32_t>(text.size());
  if (!text.empty()) std::memcpy(reinterpret_cast<char*>(token) + sizeof(GreenToken), text.data(), text.size());
  return GreenTokenPtr::adopt(token);
}

GreenNodePtr make_green_node_adopting(RawKind kind, std::span<const GreenElementRef> children, GreenArena* arena) {
  auto count = static_cast<uint32_t>(children.size());
  GreenNode* node = GreenAccess::allocate_node(kind, count, arena);
  // Copied and summed in one pass: most nodes have a child or two.
  GreenElementRef* kids = GreenAccess::children(node);
  uint32_t* offsets = GreenAccess::offsets(node);
  uint16_t* tags = GreenAccess::tags(node);
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    kids[i] = children[i];
    offsets[i] = static_cast<uint32_t>(total);
    tags[i] = GreenAccess::tag(children[i]);
    total += children[i]->text_len;
  }
  if (total > UINT32_MAX) [[unlikely]]
    invariant_failed("syntax tree text of 4 GiB or more");
  node->text_len = static_cast<uint32_t>(total);
  return GreenNodePtr::adopt(node);
}

GreenNodePtr make_green_node(RawKind kind, std::span<const GreenElementPtr> children) {
  GreenNode* node = GreenAccess::allocate_node(kind, static_cast<uint32_t>(children.size()));
  GreenElementRef* kids = GreenAccess::children(node);
  for (size_t i = 0; i < children.size(); ++i) {
    kids[i] = children[i].get();
    green_retain(kids[i]);
  }
  GreenAccess::seal(node);
  return GreenNodePtr::adopt(node);
}

GreenNodePtr replace_green_child(const GreenNode& node, uint32_t index, GreenElementPtr replacement) {
  require(index < node.child_count(), "child index out of range");
  GreenNode* copy = GreenAccess::allocate_node(node.kind, node.child_count());
  GreenElementRef* kids = GreenAccess::children(copy);
  for (uint32_t i = 0; i < node.child_count(); ++i) {
    if (i == index) {
      kids[i] = replacement.detach();
    } else {
      kids[i] = node.child(i);
      green_retain(kids[i]);
    }
  }
  GreenAccess::seal(copy);
  return GreenNodePtr::adopt(copy);
}

GreenNodePtr splice_green_children(const GreenNode& node, uint32_t first, uint32_t end,
                                   std::span<const GreenElementPtr> replacement) {
  require(first <= end && end <= node.child_count(), "splice range out of bounds");
  uint32_t count = node.child_count() - (end - first) + static_cast<uint32_t>(replacement.size());
  GreenNode* copy = GreenAccess::allocate_node(node.kind, count);
  GreenElementRef* kids = GreenAccess::children(copy);
  uint32_t out = 0;
  auto share = [&](GreenElementRef element) {
    green_retain(element);
    kids[out++] = element;
  };
  for (uint32_t i = 0; i < first; ++i) share(node.child(i));
  for (const GreenElementPtr& element : replacement) share(element.get());
  for (uint32_t i = end; i < node.child_count(); ++i) share(node.child(i));
  GreenAccess::seal(copy);
  return GreenNodePtr::adopt(copy);
}

}  // namespace quelm::tree
