#pragma once
// What a list may hug: the bracketed constructs that may start on the line
// of the brackets around them, and the pairs (`a => [1, 2]`) and integer
// endings that the operator layout asks about.

#include <optional>
#include <string_view>

#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// A TUPLE_EXPR, VECT_EXPR, MATRIX_EXPR, COMPREHENSION, BRACES_COMPREHENSION,
// GENERATOR, CALL_EXPR, INDEX_EXPR, CURLY_EXPR or BRACES node. A PAREN_EXPR
// or a typed comprehension is no such construct.
bool is_delimited(const syntax::SyntaxNode& node);

// A pair `left => right` (or `.=>`) taken apart.
struct PairSplit {
  std::string_view op;
  syntax::SyntaxNode left;
  syntax::SyntaxNode right;
};

// A BINARY_EXPR of two operands around one "=>" or ".=>", with nothing but
// spaces and line breaks between them; none for any other node (a comment
// in between, another operator, another kind).
std::optional<PairSplit> split_pair(const syntax::SyntaxNode& node);

// Whether `node` is a pair whose right sides, down a chain of pairs, end in
// a delimited construct: `a => b => [1, 2]`, not `a => b` nor `a => (b)`.
bool pair_chain_ends_delimited(const syntax::SyntaxNode& node);

// Whether the last token of `node` is an INTEGER or HEX_INT: `2 .^ x` needs
// its spaces, since `2.^x` starts with the float `2.`.
bool ends_with_integer_literal(const syntax::SyntaxNode& node);

}  // namespace quelm::format
