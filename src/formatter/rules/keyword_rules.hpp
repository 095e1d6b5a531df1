#pragma once
// String and command literals, comma lists without brackets, the statements
// led by a keyword (return, const, global, local, break, continue) and the
// module statements (import, using, export, public).

#include "formatter/core/doc.hpp"
#include "formatter/rules/context.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::format {

// `doc` followed by the spaces that end `node`, if it ends with any. The
// statements that run up to a terminator take the spaces before it
// (`return x  # c`, `begin return x end`): a parent laid out verbatim prints
// what follows right after the statement, so they must stay; the layout of a
// statement line drops them.
Doc with_trailing_space(FormatContext& context, const syntax::SyntaxNode& node, Doc doc);

// The node's source text, every token of its subtree unchanged.
Doc element_text_doc(FormatContext& context, const syntax::SyntaxNode& node);

// A string literal as written, its interpolated expressions laid out on one
// line (`"$(a+b)"` becomes `"$(a + b)"`); kept whole when one of them needs a
// line break. A command literal is kept whole.
Doc format_string_literal(FormatContext& context, const syntax::SyntaxNode& literal);

// `a, b` without brackets (a BARE_TUPLE_EXPR or LET_BINDINGS): the items one
// space after each comma, or one per line after the first when too long.
Doc format_bare_tuple(FormatContext& context, const syntax::SyntaxNode& node);

// return, const, global and local: the keyword, one space and the operand,
// or the keyword alone.
Doc format_keyword_statement(FormatContext& context, const syntax::SyntaxNode& node);

// break and continue: the keyword and what follows it, one space apart.
Doc format_jump_statement(FormatContext& context, const syntax::SyntaxNode& node);

// import and using: `using A: b, c`, broken after the first path when too long.
Doc format_import(FormatContext& context, const syntax::SyntaxNode& node);

// export and public: `export a, b, @m`, broken after the first name when too long.
Doc format_export_list(FormatContext& context, const syntax::SyntaxNode& node);

}  // namespace quelm::format
