#pragma once
// Debug forms of tree elements: CALL_EXPR@4..17 for a node, IDENT@0..1 "x"
// for a token, and the multi-line dump (one element per line in preorder,
// two spaces per level) that `quelm parse` prints.

#include <string>
#include <string_view>

#include "syntax/syntax_tree.hpp"

namespace quelm::syntax {

// A token text as the dump shows it: cut after 21 to 24 bytes (the first
// character boundary from 21 on) with " ..." when longer than 24 bytes, then
// quoted with backslash escapes for `\`, `"`, tab, CR, LF and NUL, and
// \u{hex} for characters that are not printable or that extend a grapheme.
std::string quote_token_text(std::string_view text);

std::string debug_form(const SyntaxNode& node);
std::string debug_form(const SyntaxToken& token);
std::string debug_form(const SyntaxElement& element);
std::string debug_form(const SyntaxNodePtr& pointer);

// The node and everything below it, one line each, newline-terminated.
std::string debug_dump(const SyntaxNode& node);

}  // namespace quelm::syntax
