#pragma once
// Checks that run over the finished tree, after the grammar, in this order:
// const assignments, function signatures, catch variables, export items,
// float literals that overflow, the lexer's error tokens, and the contents of
// character and string literals. Each appends its errors to the list.

#include <string>
#include <string_view>
#include <vector>

#include "syntax/parse.hpp"

namespace quelm::syntax {

void run_post_parse_checks(const SyntaxNode& root, std::vector<ParseError>& errors);

// A place the checks look at.
struct CheckSite {
  uint32_t offset;  // where the element starts
  uint32_t depth;   // steps down from the root; the root's children are at 1
  bool is_token;
};

// What the tree builder notes for the checks, so that they need no walk over
// the whole tree.
struct CheckNotes {
  // The nodes of the checked kinds other than LITERAL, the lexer's error
  // tokens and a block comment that ends the text, in preorder.
  std::vector<CheckSite> sites;
  // The LITERALs whose float is too large for its type, in preorder: checked
  // while building, since numeric code has a float in every few tokens and a
  // look down from the root for each would cost more than the whole build.
  std::vector<TextRange> float_overflows;
};

// Whether the text of a FLOAT (or FLOAT32) token is a decimal number too
// large for its type.
bool float_literal_overflows(std::string_view text, bool float32);

// The kinds the checks look at; the tree builder notes where they occur.
inline constexpr bool is_checked_node_kind(SyntaxKind kind) {
  using K = SyntaxKind;
  return kind == K::CONST_STMT || kind == K::FUNCTION_DEF || kind == K::MACRO_DEF || kind == K::CATCH_CLAUSE ||
         kind == K::EXPORT_STMT || kind == K::LITERAL;
}
inline constexpr bool is_checked_token_kind(SyntaxKind kind) {
  using K = SyntaxKind;
  return kind == K::ERROR_INVALID_NUMBER || kind == K::ERROR_HEX_FLOAT_NO_P || kind == K::ERROR_IDENTIFIER_START ||
         kind == K::ERROR_UNKNOWN_CHAR || kind == K::BLOCK_COMMENT || kind == K::CHAR || kind == K::STRING_CONTENT;
}

// Whether a token of a checked kind is a check site: a block comment only
// when it ends the text, string content only when it holds a backslash or a
// `$` (most hold neither, and a site costs a look down from the root).
inline bool is_checked_token(SyntaxKind kind, std::string_view text, bool ends_text) {
  if (!is_checked_token_kind(kind)) return false;
  if (kind == SyntaxKind::BLOCK_COMMENT) return ends_text;
  if (kind == SyntaxKind::STRING_CONTENT)
    return text.find('\\') != std::string_view::npos || text.find('$') != std::string_view::npos;
  return true;
}

// The same checks over what the builder noted, with the same errors in the
// same order as the walk.
void run_post_parse_checks(const SyntaxNode& root, const CheckNotes& notes, std::vector<ParseError>& errors);

}  // namespace quelm::syntax
