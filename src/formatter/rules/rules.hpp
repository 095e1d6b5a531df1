#pragma once
// The rule frame: the dispatcher every rule lays out its child nodes with,
// the verbatim fallback, and the rule for a whole file.

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// The layout of any node, by the rule for its kind; kinds without a rule
// (and shapes a rule does not know) are laid out verbatim. Memoised per
// call; deep trees move to fresh stacks rather than overflow.
Doc format_node(FormatContext& context, const syntax::SyntaxNode& node);

// The node's own tokens as written (trailing spaces before a line break
// dropped, line comments right-trimmed), its child nodes by their rules.
Doc format_verbatim(FormatContext& context, const syntax::SyntaxNode& node);

// A top-level line with a ";" (TOPLEVEL_SEMICOLON) in a file laid out
// verbatim: as `format_verbatim`, but what stands before the first ";" keeps
// its source text.
Doc format_toplevel_semicolon(FormatContext& context, const syntax::SyntaxNode& node);

// A whole file: one statement per line from column 0, at most one blank line
// in a row, one final line break; the empty text for a blank file.
Doc format_root(FormatContext& context, const syntax::SyntaxNode& root);

// Whether the text ends inside a literal or block comment left open, or
// after a bare `:`, so that anything written after its last token, a final
// line break included, changes what it says.
bool final_line_break_changes_parse(const syntax::SyntaxNode& root);

}  // namespace quelm::format
