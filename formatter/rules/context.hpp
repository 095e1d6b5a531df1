#pragma once
// What every formatting rule works with: the arena of the call's document
// and the memos of nodes already laid out.

#include <cstdint>
#include <optional>
#include <vector>

#include "formatter/core/doc.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// A table from the nodes of one tree to documents.
class NodeDocTable {
 public:
  // Room for the nodes of a source of `bytes` bytes without growing.
  void reserve(size_t bytes);

  const Doc* find(const syntax::SyntaxNode& node) const;
  void remember(const syntax::SyntaxNode& node, Doc doc);

 private:
  struct Entry {
    const void* green = nullptr;
    uint32_t next = 0;  // the entry of the next node at the same offset (1-based; 0: none)
    Doc doc;
  };

  // A node is named by its offset and green node (`x + x` holds one green
  // `x` at two offsets), and only nodes nested in each other share an
  // offset. So the table is a chain of entries per offset: rules lay out
  // nodes in about document order, so the lookups, nearly all misses, walk
  // through the heads in order and find them in the cache.
  std::vector<uint32_t> heads_;  // per offset, the newest entry there (1-based; 0: none)
  std::vector<Entry> entries_;
};

// One formatting call's state. Rules are pure functions of their node, so
// the layout of a node is built once per call, however many alternatives
// show it; so is its hugged layout, which the list layouts build beside the
// ordinary one (`f(g(h(x)))` asks both of every call inside).
class FormatContext {
 public:
  explicit FormatContext(DocArena& arena) : arena(arena) {}
  // Room for the nodes of a source of `bytes` bytes, so that the memo does
  // not grow while a file is laid out.
  FormatContext(DocArena& arena, size_t source_bytes);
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

 private:
  NodeDocTable layouts_;
  NodeDocTable hugged_;
};

}  // namespace quelm::format
