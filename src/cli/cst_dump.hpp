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

#include <string>
#include <string_view>

#include "syntax/syntax_tree.hpp"

namespace quelm::cli {

// Appends the dump of `root` and everything below it to `out`.
void print_cst_node(const syntax::SyntaxNode& root, std::string& out);

}  // namespace quelm::cli
