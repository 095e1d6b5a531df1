#pragma once
// What stands in front of an argument list, and lists that hug their last
// argument: a callee or indexed object followed by its list, index
// expressions and parenthesised expressions.

#include <optional>
#include <string_view>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// The two child nodes of `node` when it has nothing else, not even a space:
// `x[i]` or `f(x)`, not `x [i]`.
struct NodePair {
  syntax::SyntaxNode first;
  syntax::SyntaxNode second;
};
std::optional<NodePair> two_adjacent_nodes(const syntax::SyntaxNode& node);

// `callee` followed by the list `arguments`, the list's one huggable item
// hugged in its own hugged layout (so `f(g(h([` may open on one line). No
// Group: the enclosing layout decides. None when the list's shape is not
// known or its hug has no layout.
std::optional<Doc> callee_with_arguments(FormatContext& context, Doc callee, const syntax::SyntaxNode& arguments);

// FitsOr(prefix, the hugged last item, the closer, `broken`), with the
// item's "key = ", pair sides and "..." split off; `broken` is used as it
// is. None when the item is no ARG or KEYWORD_ARG of a huggable expression
// with a hugged layout.
std::optional<Doc> hug_last_argument(FormatContext& context, DocList prefix, const syntax::SyntaxNode& last,
                                     std::string_view closer, Doc broken);

// INDEX_EXPR: `x[i]`, `f(x)[i]`; verbatim for another shape.
Doc format_index(FormatContext& context, const syntax::SyntaxNode& node);
// The index without Group; none when the object and the subscripts do not
// stand side by side, the subscripts hold a comment, or the object is no
// name, dotted name or bracketed construct.
std::optional<Doc> index_layout(FormatContext& context, const syntax::SyntaxNode& node);

// PAREN_EXPR: `(x)` tight when it fits, else the expression on its own line
// one step deeper; verbatim for another shape (a comment inside).
Doc format_paren(FormatContext& context, const syntax::SyntaxNode& node);
// The parenthesised expression without Group; none for another shape.
std::optional<Doc> paren_layout(FormatContext& context, const syntax::SyntaxNode& node);
// `(inner)` as a parenthesized expression lays it out: breaking inside the parentheses.
Doc parenthesized_layout(DocArena& arena, Doc inner);

}  // namespace quelm::format
