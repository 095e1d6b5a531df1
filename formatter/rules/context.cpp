#include "formatter/rules/context.hpp"

#include <algorithm>

namespace quelm::format {

namespace {

// Stands in the hugged memo for a node that has no hugged layout; no arena
// holds that many entries.
constexpr Doc NO_LAYOUT{UINT32_MAX};

}  // namespace

void NodeDocTable::reserve(size_t bytes) {
  // Real code has about one node per six bytes (one per five leaves room).
  heads_.assign(bytes + 1, 0);
  entries_.clear();
  entries_.reserve(bytes / 5);
}

const Doc* NodeDocTable::find(const syntax::SyntaxNode& node) const {
  uint32_t offset = node.offset();
  if (offset >= heads_.size()) return nullptr;
  const void* green = &node.green();
  for (uint32_t i = heads_[offset]; i != 0;) {
    const Entry& entry = entries_[i - 1];
    if (entry.green == green) return &entry.doc;
    i = entry.next;
  }
  return nullptr;
}

void NodeDocTable::remember(const syntax::SyntaxNode& node, Doc doc) {
  uint32_t offset = node.offset();
  if (offset >= heads_.size()) heads_.resize(std::max<size_t>(offset + 1, heads_.size() * 2), 0);
  const void* green = &node.green();
  for (uint32_t i = heads_[offset]; i != 0;) {
    Entry& entry = entries_[i - 1];
    if (entry.green == green) {
      entry.doc = doc;
      return;
    }
    i = entry.next;
  }
  entries_.push_back({green, heads_[offset], doc});
  heads_[offset] = static_cast<uint32_t>(entries_.size());
}

FormatContext::FormatContext(DocArena& arena, size_t source_bytes) : arena(arena) {
  layouts_.reserve(source_bytes);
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
