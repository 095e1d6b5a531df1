#pragma once
// Snippets for the reader tests: a parsed text, the node a case looks at, and
// the compact spellings the tables expect.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::semantic::testing {

using syntax::SyntaxNode;
using syntax::SyntaxToken;

// The first node of the parse of `source` whose text is `focus` (the
// innermost of nested ones: the TYPE_ANNOTATION in the ARG of `f(::Int)`), or
// the first statement when `focus` is empty. The handle keeps the tree alive.
inline SyntaxNode snippet_node(std::string_view source, std::string_view focus = {}) {
  SyntaxNode root = syntax::parse_source(source).root;
  if (focus.empty()) return root.first_child();
  for (SyntaxNode node : root.descendants()) {
    if (node.text() != focus) continue;
    while (node.first_child() && node.first_child().text() == focus) node = node.first_child();
    return node;
  }
  ADD_FAILURE() << "no node spelled `" << focus << "` in `" << source << "`";
  return root;
}

inline std::string spelled(const SyntaxNode& node) { return node.text(); }
inline std::string spelled(const SyntaxToken& token) { return std::string(token.text()); }

// The text of what a reader found, or "-" for nothing.
template <class Handle>
std::string spelled(const std::optional<Handle>& found) {
  return found ? spelled(*found) : "-";
}

// "[a, b]": the texts of the nodes in order.
inline std::string spelled(const std::vector<SyntaxNode>& nodes) {
  std::string out = "[";
  for (const SyntaxNode& node : nodes) {
    if (out.size() > 1) out += ", ";
    out += node.text();
  }
  return out + "]";
}

// One row of a reader table: the reader's answer spelled in one line.
struct ReaderCase {
  std::string (*reader)(const SyntaxNode&);
  std::string_view source;
  std::string_view focus;  // the node read; empty for the first statement
  std::string_view expected;
};

inline void check_readers(std::span<const ReaderCase> cases) {
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.reader(snippet_node(c.source, c.focus)), c.expected);
  }
}

}  // namespace quelm::semantic::testing
