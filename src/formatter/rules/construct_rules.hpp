#pragma once
// The block constructs: definitions (function, macro, struct, module,
// abstract and primitive types), begin, quote and typegroup blocks, let, do
// and parenthesised blocks, loops, and the conditionals if and try.
//
// Each rule takes exactly the shape the parser builds for its construct and
// lays it out as keyword line, body one level deeper and "end" on a line of
// its own; a blank body puts " end" on the keyword's line (`struct S end`),
// except in `try`. Anything else, a comment directly among the construct's
// children included, lays the whole construct out verbatim.

#include <optional>

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// FUNCTION_DEF, MACRO_DEF: `function f(x)`, the body, `end`.
Doc format_function_def(FormatContext& context, const syntax::SyntaxNode& node);
// STRUCT_DEF: `mutable struct S`, the fields, `end`.
Doc format_struct(FormatContext& context, const syntax::SyntaxNode& node);
// MODULE_DEF: `module M`, the body (indented or not, see below), `end`.
Doc format_module(FormatContext& context, const syntax::SyntaxNode& node);
// ABSTRACT_DEF, PRIMITIVE_DEF: one line as written, each run of spaces one space.
Doc format_type_decl(FormatContext& context, const syntax::SyntaxNode& node);

// Whether the body of a module is indented: always inside another module,
// never when the module is the only statement of its file or stands below
// anything but the file (a `begin`, a docstring), else yes.
bool module_body_is_indented(const syntax::SyntaxNode& module);

// BEGIN_EXPR, QUOTE_EXPR, TYPEGROUP_DEF: the keyword, the body, `end`.
Doc format_block_construct(FormatContext& context, const syntax::SyntaxNode& node);
// LET_EXPR: `let a = 1, b`, the body, `end`.
Doc format_let(FormatContext& context, const syntax::SyntaxNode& node);
// DO_EXPR: `f(x) do a, b`, the body, `end`.
Doc format_do(FormatContext& context, const syntax::SyntaxNode& node);
// PAREN_BLOCK: `(a; b; c)` on one line, else one statement per line.
Doc format_paren_block(FormatContext& context, const syntax::SyntaxNode& node);

// WHILE_EXPR, FOR_EXPR: `while x < 1` or `for i in xs`, the body, `end`.
Doc format_loop(FormatContext& context, const syntax::SyntaxNode& node);
// The head of a loop or of a clause (`if`, `elseif`, `catch`); a condition
// or for binding one level deeper, so that its broken lines stand below the
// body's.
Doc format_clause_head(FormatContext& context, const syntax::SyntaxNode& node);

// IF_EXPR: `if c`, the body, its clauses, `end`.
Doc format_if(FormatContext& context, const syntax::SyntaxNode& node);
// TRY_EXPR: `try`, the body, at least one clause, `end`.
Doc format_try(FormatContext& context, const syntax::SyntaxNode& node);
// ELSEIF_CLAUSE, ELSE_CLAUSE, CATCH_CLAUSE, FINALLY_CLAUSE, as a part of its
// `if` or `try`: a line break, the keyword and head, the body. None for a
// shape it does not know.
std::optional<Doc> format_clause(FormatContext& context, const syntax::SyntaxNode& clause);

// The body of a construct's BLOCK as its rule places it.
struct ConstructBody {
  enum class Shape : uint8_t {
    // `lines` is the body, starting with a line break (or with the comment
    // that ends the opener's line), to be indented.
    Lines,
    // Only spaces, line breaks and ";".
    Blank,
    // The lines could not be placed: the construct goes verbatim.
    Refused,
  };
  Shape shape = Shape::Refused;
  Doc lines;
};
ConstructBody construct_body(FormatContext& context, const syntax::SyntaxNode& block);

}  // namespace quelm::format
