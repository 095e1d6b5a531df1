#pragma once
// The syntax-tree dump that `parse` prints: every element in preorder, one
// line each, indented two blanks per depth; a node as KIND@start..end, a
// token with its quoted text after a blank:
//
//   ROOT@0..5
//     ASSIGNMENT@0..5
//       IDENT@0..1 "x"
//       WHITESPACE@1..2 " "

#include <string>
#include <string_view>

#include "syntax/syntax_tree.hpp"

namespace quelm::cli {

// Appends the dump of `root` and everything below it to `out`.
void print_cst_node(const SyntaxNode& root, std::string& out);

// A token text as the dump shows it: cut after 21 to 24 bytes (the first
// character boundary from 21 on) with " ..." when longer than 24 bytes, then
// quoted with backslash escapes for `\`, `"`, tab, CR, LF and NUL, and
// \u{hex} for characters that are not printable or that extend a grapheme.
std::string quote_dump_text(std::string_view text);

}  // namespace quelm::cli
