#pragma once
// Calls and their relatives: call expressions, chains of member calls
// (`a.b(x).c(y)`), keyword arguments, the keyword parameters after ";" and
// macro calls.
//
// A chain of two or more member calls breaks after each "." that precedes a
// call, never before it, its calls one step deeper:
//
//   table.filter(x -> x > 0).
//       map(string)

#include <optional>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// CALL_EXPR: the chain layout, or the call as written with its callee and
// argument list laid out by their rules.
Doc format_call(FormatContext& context, const syntax::SyntaxNode& node);

// A BINARY_EXPR or ASSIGNMENT_EXPR: the chain layout when it applies, else
// the operator layout.
Doc format_chain_or_infix(FormatContext& context, const syntax::SyntaxNode& node);

// The chain layout of a CALL_EXPR or of a BINARY_EXPR of "."; none when the
// node is no chain of at least two member calls. The walk down the chain is
// done once: when it fails, the chain nodes below fail too, and their
// layouts are made at once, so that none of them walks the rest again.
std::optional<Doc> format_call_chain(FormatContext& context, const syntax::SyntaxNode& node);

// A dot access `object.member` taken apart.
struct DotAccess {
  syntax::SyntaxNode object;
  syntax::SyntaxToken dot;
  syntax::SyntaxNode member;
};

// A BINARY_EXPR of one object, one "." and one member, with nothing but
// spaces and line breaks besides; none for anything else.
std::optional<DotAccess> split_dot_access(const syntax::SyntaxNode& node);

// KEYWORD_ARG: `y=1` as `y = 1`.
Doc format_keyword_arg(FormatContext& context, const syntax::SyntaxNode& node);

// PARAMETERS: `;a=1,b=2` as `; a = 1, b = 2`; with comments, one parameter
// line per source line below the ";" line.
Doc format_parameters(FormatContext& context, const syntax::SyntaxNode& node);

// MACRO_CALL: the name without spaces, one space per run of spaces and line
// breaks before each argument, a sole vector or braces right after the name.
Doc format_macro_call(FormatContext& context, const syntax::SyntaxNode& node);

// Whether the macro call, as printed, takes its arguments without brackets
// of its own, so that a comma after it would join them into a tuple: `@m x`,
// `@m@n(x)`, `@m"x"(y)`, `@m [1] x`; not `@m(x)`, `@m[1]`, nor `@m [1]`,
// printed `@m[1]`.
bool macro_call_takes_a_comma(const syntax::SyntaxNode& node);

}  // namespace quelm::format
