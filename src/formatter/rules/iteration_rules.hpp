#pragma once
// Iteration and type-level constructs: the bindings of `for` loops and
// comprehensions, comprehensions and generators in brackets, `where` clauses
// and `::` annotations.

#include <optional>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// A FOR_BINDING on one line: `i = 1:n, j ∈ xs` as `i in 1:n, j in xs`, with
// "for " when the binding holds its own `for` (in a comprehension) and
// " if " before a filter.
Doc format_for_binding(FormatContext& context, const syntax::SyntaxNode& node);

// A COMPREHENSION, BRACES_COMPREHENSION or GENERATOR in its own brackets:
// the body and each clause on lines of their own when it does not fit; none
// for any other shape (a comment inside, no brackets, no clause).
std::optional<Doc> format_comprehension(FormatContext& context, const syntax::SyntaxNode& node);

// `format_comprehension` in a group, or the node verbatim.
Doc format_grouped_comprehension(FormatContext& context, const syntax::SyntaxNode& node);

// A WHERE_EXPR: `f(x) where T` as `f(x) where {T}`; several bounds after a
// signature stay one flat `{T, S}` while the signature's last line holds them.
Doc format_where(FormatContext& context, const syntax::SyntaxNode& node);

// A TYPE_ANNOTATION printed tight: `x :: Int` as `x::Int`, `:: Int` as `::Int`.
Doc format_type_annotation(FormatContext& context, const syntax::SyntaxNode& node);

}  // namespace quelm::format
