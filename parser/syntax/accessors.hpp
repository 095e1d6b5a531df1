#pragma once
// The child and token lookups through which the rest of the program reads the
// parts of a construct. Each walks the direct children of one node, stops at
// the first match and gives an absent result when nothing matches, never an
// error. Callers rely on the exact rule of each (which child counts, what is
// passed over), so each rule is written next to its declaration.
//
// "Child node" is a direct child that is a node (tokens passed over); "child
// token" a direct child that is a token, trivia included (child nodes passed
// over, never entered).

#include <optional>
#include <vector>

#include "syntax/syntax_tree.hpp"

namespace quelm::syntax {

// The first child node of kind STRING_LITERAL.
std::optional<SyntaxNode> child_string_literal(const SyntaxNode& node);

// The second child node, whatever its kind.
std::optional<SyntaxNode> second_child_node(const SyntaxNode& node);

// The first child node of kind MACRO_NAME.
std::optional<SyntaxNode> child_macro_name(const SyntaxNode& node);

// The last child token of kind IDENT or DOT. Of a MACRO_NAME: the final
// segment of a dotted name (`doc` in `Base.@doc`); for the macro `@.` it is
// the DOT token.
std::optional<SyntaxToken> last_name_segment(const SyntaxNode& node);

// The arguments of a MACRO_CALL in order: its child nodes but the
// MACRO_NAME, where an ARG_LIST (`@m(a, b)`) is flattened into the child
// nodes of each of its ARGs, and any other child of it (a KEYWORD_ARG) is
// taken whole. `@doc "s" f` and `@doc("s", f)` both give the string and `f`.
std::vector<SyntaxNode> macro_call_arguments(const SyntaxNode& node);

}  // namespace quelm::syntax
