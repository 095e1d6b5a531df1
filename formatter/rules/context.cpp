#include "formatter/rules/context.hpp"

namespace quelm::format {

namespace {

constexpr size_t FIRST_TABLE_SIZE = 64;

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
  slots_.assign(size, Slot{});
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

void NodeDocTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? FIRST_TABLE_SIZE : old.size() * 2, Slot{});
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.green) continue;
    size_t i = slot_hash(slot.green, slot.offset) & mask;
    while (slots_[i].green) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

FormatContext::FormatContext(DocArena& arena, size_t source_bytes) : arena(arena) {
  // Real code has about one node per six bytes (one per five leaves room).
  layouts_.reserve(source_bytes / 5);
}

std::optional<std::optional<Doc>> FormatContext::find_hugged_layout(const syntax::SyntaxNode& node) const {
  const Doc* found = hugged_.find(node);
  if (!found) return std::nullopt;
  return *found == NO_LAYOUT ? std::optional<Doc>() : std::optional<Doc>(*found);
}

void FormatContext::remember_hugged_layout(const syntax::SyntaxNode& node, std::optional<Doc> doc) {
  hugged_.remember(node, doc.value_or(NO_LAYOUT));
}

}  // namespace quelm::format
