#pragma once
// What every formatting rule works with: the arena of the call's document
// and the memos of nodes already laid out. Their large tables go back to the
// system when the call ends (ReturnedAllocator), as the arena's do.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "common/returned_allocator.hpp"
#include "formatter/core/doc.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// A table from the nodes of one tree to documents.
class NodeDocTable {
 public:
  // Room for about `count` nodes without growing.
  void reserve(size_t count);

  const Doc* find(const syntax::SyntaxNode& node) const;
  void remember(const syntax::SyntaxNode& node, Doc doc);

 private:
  struct Slot {
    const void* green = nullptr;
    uint32_t offset = 0;
    Doc doc;
  };
  // `size` empty slots; `used_` is left to the caller.
  void allocate(size_t size);
  void grow();

  // Open addressing on (green node, offset), which names one node of a tree.
  ReturnedVector<Slot> slots_;
  size_t used_ = 0;
};

// A table from the nodes of one part of a tree to documents, kept in the
// order of their offsets: rules look nodes up close to the ones before, so
// on a large file the lookups stay in cache where a hash table's would miss
// it nearly every time.
class OffsetDocTable {
 public:
  // Nodes that start in `range` (both ends included) are kept by offset,
  // others in a hash table.
  void cover(syntax::TextRange range);

  const Doc* find(const syntax::SyntaxNode& node) const;
  void remember(const syntax::SyntaxNode& node, Doc doc);

 private:
  struct Entry {
    // The green node, its offset's place in its bucket in the low bits.
    uintptr_t key = 0;
    Doc doc;
    // Position + 1 in `entries_` of the next node of the same bucket; 0 ends.
    uint32_t next = 0;
  };
  // The place of the offset's bucket in `heads_`; heads_.size() outside the range.
  size_t head_index(uint32_t offset) const;

  uint32_t start_ = 0;
  // Per bucket of a few offsets from `start_`: position + 1 in `entries_` of
  // the newest node there; 0 when none. A head per offset would cost four
  // bytes per source byte, more than the nodes themselves.
  ReturnedVector<uint32_t> heads_;
  ReturnedVector<Entry> entries_;
  // The nodes beyond an offset's first few (a chain of 100,000 member
  // accesses starts them all at one offset) and those outside the range.
  NodeDocTable spilled_;
};

// One formatting call's state. Rules are pure functions of their node, so
// the layout of a node is built once per call, however many alternatives
// show it; so is its hugged layout, which the list layouts build beside the
// ordinary one (`f(g(h(x)))` asks both of every call inside).
class FormatContext {
 public:
  explicit FormatContext(DocArena& arena) : arena(arena) {}
  // Room for the nodes of `node`, the part of the tree to lay out.
  FormatContext(DocArena& arena, const syntax::SyntaxNode& node);
  FormatContext(const FormatContext&) = delete;
  FormatContext& operator=(const FormatContext&) = delete;

  DocArena& arena;

  // The layout remembered for `node`, if any.
  const Doc* find_layout(const syntax::SyntaxNode& node) const { return layouts_.find(node); }
  void remember_layout(const syntax::SyntaxNode& node, Doc doc) { layouts_.remember(node, doc); }

  // The hugged layout remembered for `node`: none when it was not built yet,
  // an empty optional when the node has none.
  std::optional<std::optional<Doc>> find_hugged_layout(const syntax::SyntaxNode& node) const;
  void remember_hugged_layout(const syntax::SyntaxNode& node, std::optional<Doc> doc);

  // The statements to lay out as written, by their ranges, sorted
  // (statements_holding_errors).
  void keep_as_written(std::vector<syntax::TextRange> statements) { kept_ = std::move(statements); }
  bool keeps_as_written(const syntax::SyntaxNode& node) const { return !kept_.empty() && is_kept(node); }

 private:
  bool is_kept(const syntax::SyntaxNode& node) const;

  OffsetDocTable layouts_;
  NodeDocTable hugged_;
  std::vector<syntax::TextRange> kept_;
};

}  // namespace quelm::format
