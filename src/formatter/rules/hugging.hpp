#pragma once
// What a list may hug: the bracketed constructs that may start on the line
// of the brackets around them, and the pairs (`a => [1, 2]`) and integer
// endings that the operator layout asks about.

#include <optional>
#include <string_view>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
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

// The node's only child node; none when it has none or several.
std::optional<syntax::SyntaxNode> only_child_node(const syntax::SyntaxNode& node);

// The two child nodes of a KEYWORD_ARG.
struct KeywordSides {
  syntax::SyntaxNode name;
  syntax::SyntaxNode value;
};

// None when the node has another number of child nodes.
std::optional<KeywordSides> keyword_sides(const syntax::SyntaxNode& item);

// A splat of a delimited construct, `[1, 2]...`, taken apart.
struct DelimitedSplat {
  syntax::SyntaxNode operand;
  std::string_view dots;
};

// One child node, delimited, followed by one "..." (spaces and line breaks
// aside); none for any other shape. The node's kind is not tested.
std::optional<DelimitedSplat> splat_of_delimited(const syntax::SyntaxNode& node);

// The left sides of a chain of pairs ending in a delimited construct.
struct PairHugPrefix {
  // `a => b => ` of `a => b => [1, 2]`.
  Doc prefix;
  // `[1, 2]`.
  syntax::SyntaxNode node;
};

// None unless `pair_chain_ends_delimited(node)`.
std::optional<PairHugPrefix> pair_hug_prefix(FormatContext& context, const syntax::SyntaxNode& node);

// A delimited construct, a splat of one, or a pair chain ending in one.
bool is_huggable_expr(const syntax::SyntaxNode& node);
// An ARG holding a huggable expression, or a KEYWORD_ARG `name = value` on
// one line, without comments, whose value is one; false for any other node.
bool is_huggable_item(const syntax::SyntaxNode& item);

// A hugged item taken apart: what stays on the opener's line before the
// delimited construct, the construct, and what follows it.
struct HugSplit {
  Doc hugged;
  std::optional<Doc> prefix;
  // Only ever the "..." of a splat.
  std::optional<std::string_view> suffix;
};

// `a => [1, 2]` or `key = a => [1, 2]` as an ARG or KEYWORD_ARG; none for
// any other item.
std::optional<HugSplit> pair_hug_split(FormatContext& context, const syntax::SyntaxNode& item);
// `[1, 2]...` or `key = [1, 2]...` as an ARG or KEYWORD_ARG; none for any
// other item.
std::optional<HugSplit> splat_hug_split(FormatContext& context, const syntax::SyntaxNode& item);
// An expression that a layout hugs, its construct laid out by
// `format_hugged`; none when it is no huggable expression or its construct
// has no hugged layout.
std::optional<HugSplit> hug_split_expr(FormatContext& context, const syntax::SyntaxNode& node);

// The layout of a bracketed construct whose opener stays on the line of the
// construct around it: a call or index whose list may hug its own last item
// in turn, a collection, a comprehension, a parenthesised expression. No
// Group. None for any other kind and for a shape without such a layout (a
// comment inside the callee, a space before the argument list). Memoised.
std::optional<Doc> format_hugged(FormatContext& context, const syntax::SyntaxNode& node);

// Whether the last token of `node` is an INTEGER or HEX_INT: `2 .^ x` needs
// its spaces, since `2.^x` starts with the float `2.`.
bool ends_with_integer_literal(const syntax::SyntaxNode& node);

}  // namespace quelm::format
