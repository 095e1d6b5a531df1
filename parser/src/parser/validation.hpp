#pragma once
// Checks that run over the finished tree, after the grammar, in this order:
// const assignments, function signatures, catch variables, export items and
// float literals that overflow. Each appends its errors to the list.

#include <string>
#include <vector>

#include "parser/parse.hpp"

namespace quelm {

void run_post_parse_checks(const SyntaxNode& root, std::vector<ParseError>& errors);

// The places the checks look at, gathered while a tree is built, so that the
// checks need no walk over the whole tree: the nodes of the checked kinds
// (a LITERAL only when a float token is among its children) and the lexer's
// error tokens and a block comment that ends the text, in preorder.
struct CheckSite {
  uint32_t offset;  // where the element starts
  uint32_t depth;   // steps down from the root; the root's children are at 1
  bool is_token;
};
using CheckSites = std::vector<CheckSite>;

// The kinds the checks look at; the tree builder notes where they occur.
inline constexpr bool is_checked_node_kind(SyntaxKind kind) {
  using K = SyntaxKind;
  return kind == K::CONST_STMT || kind == K::FUNCTION_DEF || kind == K::MACRO_DEF || kind == K::CATCH_CLAUSE ||
         kind == K::EXPORT_STMT || kind == K::LITERAL;
}
inline constexpr bool is_checked_token_kind(SyntaxKind kind) {
  using K = SyntaxKind;
  return kind == K::ERROR_INVALID_NUMBER || kind == K::ERROR_HEX_FLOAT_NO_P || kind == K::ERROR_IDENTIFIER_START ||
         kind == K::ERROR_UNKNOWN_CHAR || kind == K::BLOCK_COMMENT;
}

// The same checks over the given sites of the tree, with the same errors in
// the same order as the walk.
void run_post_parse_checks(const SyntaxNode& root, const CheckSites& sites, std::vector<ParseError>& errors);

// The text rebuilt from the tree's tokens of a parse of `text`.
std::string parse_and_reconstruct(std::string_view text);

}  // namespace quelm
