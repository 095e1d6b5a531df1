#include "formatter/rules/context.hpp"

#include <algorithm>

#include "common/large_vector.hpp"
#include "formatter/rules/kept_statements.hpp"

namespace quelm::format {

namespace {

constexpr size_t FIRST_TABLE_SIZE = 64;

// Offsets are kept in buckets of four: the offset's place in its bucket
// fits in the low bits of the green node's address, which its alignment
// leaves zero.
constexpr uint32_t BUCKET_BITS = 2;
constexpr uint32_t BUCKET_MASK = (1u << BUCKET_BITS) - 1;
static_assert(alignof(tree::GreenNode) > BUCKET_MASK);

uintptr_t bucket_key(const syntax::SyntaxNode& node) {
  return reinterpret_cast<uintptr_t>(&node.green()) | (node.offset() & BUCKET_MASK);
}

// Most offsets start one to four nodes (`x = f(a)` starts the assignment
// and `x`, then the call and `f`), and real code starts a node every few
// bytes: a bucket's chain is short, unless one offset starts many nodes.
constexpr uint32_t MAX_CHAIN = 16;

// Stands in the hugged memo for a node that has no hugged layout; no arena
// holds that many entries.
constexpr Doc NO_LAYOUT{UINT32_MAX};

// Green nodes are shared within a tree, so the pointer alone does not name a
// node: `x + x` holds one green `x` at two offsets.
// The table keeps the low bits of the hash, so every bit of the key is mixed
// into them (the low bits of a pointer are always zero).
size_t slot_hash(const void* green, uint32_t offset) {
  uint64_t key = reinterpret_cast<uintptr_t>(green) ^ (uint64_t{offset} << 32);
  key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9ull;
  key = (key ^ (key >> 27)) * 0x94D049BB133111EBull;
  return static_cast<size_t>(key ^ (key >> 31));
}

}  // namespace

void NodeDocTable::reserve(size_t count) {
  // Nearly every lookup misses (a node is laid out once, and only the
  // alternatives of a layout look again), so the table starts at most half
  // full, where a miss ends after a probe or two.
  size_t size = FIRST_TABLE_SIZE;
  while (size < count * 2) size *= 2;
  allocate(size);
  used_ = 0;
}

const Doc* NodeDocTable::find(const syntax::SyntaxNode& node) const {
  if (slots_.empty()) return nullptr;
  const void* green = &node.green();
  uint32_t offset = node.offset();
  size_t mask = slots_.size() - 1;
  for (size_t i = slot_hash(green, offset) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.green) return nullptr;
    if (slot.green == green && slot.offset == offset) return &slot.doc;
  }
}

void NodeDocTable::remember(const syntax::SyntaxNode& node, Doc doc) {
  // Grow before the load passes 70%, so that every probe ends at an empty slot.
  if ((used_ + 1) * 10 > slots_.size() * 7) grow();
  const void* green = &node.green();
  uint32_t offset = node.offset();
  size_t mask = slots_.size() - 1;
  for (size_t i = slot_hash(green, offset) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!slot.green) {
      slot = {green, offset, doc};
      ++used_;
      return;
    }
    if (slot.green == green && slot.offset == offset) {
      slot.doc = doc;
      return;
    }
  }
}

void NodeDocTable::allocate(size_t size) {
  slots_ = {};
  reserve_on_large_pages(slots_, size);
  slots_.resize(size);
}

void NodeDocTable::grow() {
  ReturnedVector<Slot> old = std::move(slots_);
  allocate(old.empty() ? FIRST_TABLE_SIZE : old.size() * 2);
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.green) continue;
    size_t i = slot_hash(slot.green, slot.offset) & mask;
    while (slots_[i].green) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void OffsetDocTable::cover(syntax::TextRange range) {
  start_ = range.start;
  heads_ = {};
  size_t buckets = (size_t{range.length()} >> BUCKET_BITS) + 1;
  reserve_on_large_pages(heads_, buckets);
  heads_.resize(buckets);
  // Real code has about one node per six bytes; dense code, up to one per byte.
  entries_ = {};
  reserve_estimate_on_large_pages(entries_, size_t{range.length()} + 16);
}

size_t OffsetDocTable::head_index(uint32_t offset) const {
  if (offset < start_ || (offset - start_) >> BUCKET_BITS >= heads_.size()) return heads_.size();
  return (offset - start_) >> BUCKET_BITS;
}

const Doc* OffsetDocTable::find(const syntax::SyntaxNode& node) const {
  size_t index = head_index(node.offset());
  if (index == heads_.size()) return spilled_.find(node);
  uintptr_t key = bucket_key(node);
  uint32_t seen = 0;
  for (uint32_t at = heads_[index]; at != 0; at = entries_[at - 1].next, ++seen)
    if (entries_[at - 1].key == key) return &entries_[at - 1].doc;
  return seen == MAX_CHAIN ? spilled_.find(node) : nullptr;
}

void OffsetDocTable::remember(const syntax::SyntaxNode& node, Doc doc) {
  size_t index = head_index(node.offset());
  if (index == heads_.size()) return spilled_.remember(node, doc);
  uintptr_t key = bucket_key(node);
  uint32_t seen = 0;
  for (uint32_t at = heads_[index]; at != 0; at = entries_[at - 1].next, ++seen) {
    if (entries_[at - 1].key == key) {
      entries_[at - 1].doc = doc;
      return;
    }
  }
  if (seen == MAX_CHAIN) return spilled_.remember(node, doc);
  entries_.push_back({key, doc, heads_[index]});
  heads_[index] = static_cast<uint32_t>(entries_.size());
}

FormatContext::FormatContext(DocArena& arena, const syntax::SyntaxNode& node) : arena(arena) {
  layouts_.cover(node.range());
}

std::optional<std::optional<Doc>> FormatContext::find_hugged_layout(const syntax::SyntaxNode& node) const {
  const Doc* found = hugged_.find(node);
  if (!found) return std::nullopt;
  return *found == NO_LAYOUT ? std::optional<Doc>() : std::optional<Doc>(*found);
}

void FormatContext::remember_hugged_layout(const syntax::SyntaxNode& node, std::optional<Doc> doc) {
  hugged_.remember(node, doc.value_or(NO_LAYOUT));
}

bool FormatContext::is_kept(const syntax::SyntaxNode& node) const {
  return std::binary_search(kept_.begin(), kept_.end(), node.range(), starts_before) && is_statement(node);
}

}  // namespace quelm::format
