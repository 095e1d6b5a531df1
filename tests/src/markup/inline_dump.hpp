#pragma once
// The inline parse of a whole text on one line, for the inline parser's
// tests: a token is its kind and quoted text, a node KIND[children].
//   "a*b*" -> TEXT "a" EMPHASIS[MARKER "*" TEXT "b" MARKER "*"]

#include <string>
#include <string_view>

#include "markup/doc_tree.hpp"

// The PARAGRAPH that holds the inline parse of the whole text, under a
// DOC_ROOT; with `plain`, every search scans instead of using the tables.
quelm::syntax::DocSyntaxNode parse_inline_paragraph(std::string_view text, bool plain = false);

// The node's children, compactly.
std::string compact_doc_children(const quelm::syntax::DocSyntaxNode& node);

inline std::string inline_dump(std::string_view text, bool plain = false) {
  return compact_doc_children(parse_inline_paragraph(text, plain));
}
