#pragma once
// Concatenations in brackets or braces: `[1 2; 3 4]`, `[a; b]`, `{a b}`,
// rows written on lines of their own.
//
// Without comments a concatenation is one line (`[1 2; 3 4]`) or one row per
// line one step deeper; with comments it is always one row per line and
// keeps its comments where they stood. `[a;; b]` and every other shape is
// kept as written.

#include <optional>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// MATRIX_EXPR, BRACESCAT_EXPR: `format_concat` without comments, else
// `format_commented_concat` when it spans lines, else the node verbatim.
Doc format_matrix(FormatContext& context, const syntax::SyntaxNode& node);

// A COMMENT or BLOCK_COMMENT among the node's children or among those of its
// MATRIX_ROW children; comments deeper inside an element do not count.
bool matrix_has_comment(const syntax::SyntaxNode& node);

// A NEWLINE anywhere in the node's subtree.
bool contains_newline(const syntax::SyntaxNode& node);

// `format_concat_rows` in a group, or the node verbatim.
Doc format_concat(FormatContext& context, const syntax::SyntaxNode& node);

// The brackets and rows without a group: flat `[1 2; 3 4]`, broken one row
// per line one step deeper. None for a shape it does not know (`;;`, a
// comma, a comment, a missing bracket).
std::optional<Doc> format_concat_rows(FormatContext& context, const syntax::SyntaxNode& node);

// One row per line, own-line comments on their lines, trailing comments
// after their rows; the node verbatim for a shape it does not know.
Doc format_commented_concat(FormatContext& context, const syntax::SyntaxNode& node);

// Appends the layouts of the ARG elements of a MATRIX_ROW to `elements`;
// false for any other token than spaces, or any other node.
bool collect_row_elements(FormatContext& context, const syntax::SyntaxNode& row, DocList& elements);

}  // namespace quelm::format
