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
  void grow();

  // Open addressing on (green node, offset), which names one node of a tree.
  std::vector<Slot> slots_;
  size_t used_ = 0;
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
