#pragma once
// The syntax-tree dump that `parse` prints: every element in preorder, one
// line each, indented two blanks per depth; a node as KIND@start..end, a
// token with its quoted text after a blank:
//
//   ROOT@0..5
//     ASSIGNMENT_EXPR@0..5
//       NAME@0..1
//         IDENT@0..1 "x"
//       WHITESPACE@1..2 " "

#include "syntax/debug_form.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::cli {

// Hands the dump of `root` and everything below it to `out` in pieces of
// some tens of kilobytes, as the walk goes; false when `out` refused one.
bool print_cst_node(const syntax::SyntaxNode& root, const syntax::TextSink& out);

}  // namespace quelm::cli
