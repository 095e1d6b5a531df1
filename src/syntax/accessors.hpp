#pragma once
// The child and token lookups through which the rest of the program reads the
// parts of a construct. Each walks the direct children of one node, stops at
// the first match and gives an absent result when nothing matches, never an
// error. Callers rely on the exact rule of each (which child counts, what is
// passed over), so each rule is written next to its declaration.
//
// "Child node" is a direct child that is a node (tokens passed over); "child
// token" a direct child that is a token, trivia included (child nodes passed
// over, never entered); "child expression" a child node that Expr::cast
// takes, so that a MACRO_DEF, a CONST_STMT or an import is passed over.

#include <optional>
#include <string>
#include <vector>

#include "syntax/syntax_tree.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::syntax {

// ----- child expressions

// The first, second and third child expression (of `a + b`: `a`, then `b`).
std::optional<Expr> child_expr(const SyntaxNode& node);
std::optional<Expr> second_child_expr(const SyntaxNode& node);
std::optional<Expr> third_child_expr(const SyntaxNode& node);

// The first child expression, or when it is a ParenExpr, that ParenExpr's
// own first child expression (absent when it holds none). Only one level:
// of `((x))` it is the inner ParenExpr.
std::optional<Expr> child_expr_unparenthesized(const SyntaxNode& node);

// The IDENT token of the first child expression when that is a Name; absent
// when it is anything else (a later Name is not tried) or a Name made of a
// keyword (`where` standing as a name has no IDENT token).
std::optional<SyntaxToken> child_name_ident(const SyntaxNode& node);
// The text of that token, read from the immutable tree without making
// handles (empty when there is none): a cheap first test of a callee's name.
std::string_view child_name_ident_text(const tree::GreenNode& node);
inline std::string_view child_name_ident_text(const SyntaxNode& node) { return child_name_ident_text(node.green()); }

// With t the first child COLON_COLON token: the first child expression that
// starts at or after t's end, and the first that ends at or before t's
// start. Of `x::T`: `T` and `x`; of `::T`: `T` and absent. Both absent
// without a `::` token.
std::optional<Expr> expr_after_double_colon(const SyntaxNode& node);
std::optional<Expr> expr_before_double_colon(const SyntaxNode& node);

// ----- child nodes of one kind

std::optional<SyntaxNode> child_arg_list(const SyntaxNode& node);
std::optional<SyntaxNode> child_condition(const SyntaxNode& node);
std::optional<SyntaxNode> child_name(const SyntaxNode& node);
// The body of a definition, loop or clause.
std::optional<SyntaxNode> child_block(const SyntaxNode& node);
std::optional<SyntaxNode> child_signature(const SyntaxNode& node);
std::optional<SyntaxNode> child_else_clause(const SyntaxNode& node);

// The first child node of kind STRING_LITERAL.
std::optional<SyntaxNode> child_string_literal(const SyntaxNode& node);

// The second child node, whatever its kind.
std::optional<SyntaxNode> second_child_node(const SyntaxNode& node);

// The first child node of kind MACRO_NAME.
std::optional<SyntaxNode> child_macro_name(const SyntaxNode& node);

// ----- child tokens

// The first child token of kind IDENT.
std::optional<SyntaxToken> ident_token(const SyntaxNode& node);

// The first child token of the given kind.
std::optional<SyntaxToken> child_token(const SyntaxNode& node, SyntaxKind kind);

// The first child token that OperatorToken::cast takes.
std::optional<OperatorToken> operator_token(const SyntaxNode& node);

// The kind of the first child token after the first child node that is no
// trivia: the operator of `a + b`, `x = 1` or `a.b`; none when the node has
// no child node or no such token after it.
std::optional<SyntaxKind> operator_kind_after_first_operand(const SyntaxNode& node);

// The first child IDENT token whose text is `isa` or `in`.
std::optional<SyntaxToken> isa_or_in_token(const SyntaxNode& node);

// The first child TRUE_KW token, else the first FALSE_KW token.
std::optional<SyntaxToken> bool_token(const Literal& literal);

// The first child token of a number kind: INTEGER, BIN_INT, OCT_INT,
// HEX_INT, FLOAT or FLOAT32 (a CHAR such as `'a'` is none).
std::optional<SyntaxToken> number_token(const Literal& literal);

// The last child token of kind IDENT or DOT. Of a MACRO_NAME: the final
// segment of a dotted name (`doc` in `Base.@doc`); for the macro `@.` it is
// the DOT token.
std::optional<SyntaxToken> last_name_segment(const SyntaxNode& node);

// The arguments of a MACRO_CALL in order: its child nodes but the
// MACRO_NAME, where an ARG_LIST (`@m(a, b)`) is flattened into the child
// nodes of each of its ARGs, and any other child of it (a KEYWORD_ARG) is
// taken whole. `@doc "s" f` and `@doc("s", f)` both give the string and `f`.
std::vector<SyntaxNode> macro_call_arguments(const SyntaxNode& node);

// ----- operators

// The operator that the callee of a call names, asked of the CALL_EXPR that
// heads a method definition. The first child operator token decides
// (`!=(a, b)`), else the first child node: a PAREN_EXPR (`(!=)(a, b)`) by
// parenthesized_operator_token; a BINARY_EXPR whose last child node is a
// QUOTE_SYM (`Base.:!=`, `Base.:(!=)`) by the operator after the quoting
// colon, or a PAREN_EXPR there; any other node (`f(a)`) gives absent.
std::optional<OperatorToken> defined_operator_token(const SyntaxNode& call);

// Of a PAREN_EXPR: the first child operator token, or the first operator
// token directly inside a child OPERATOR_ATOM.
std::optional<OperatorToken> parenthesized_operator_token(const SyntaxNode& paren);

// Whether a binary form's operator compares: `isa` and `in`, and the
// operators that the lexer gives a comparison kind: `==`, `<:`, `.<=`, `≤`,
// `∈` and the like. The operator's text is lexed again, since the tree folds
// every Unicode operator into UNICODE_OP; `=>`, `<|` and `∘` are no
// comparisons.
bool is_comparison_operator(const SyntaxNode& node);

// ----- small reads

// The token's text, copied: short texts stay within the string, without an
// allocation.
std::string token_text_compact(const SyntaxToken& token);

inline SyntaxKind node_kind(const SyntaxNode& node) { return node.kind(); }
inline bool is_while_expr(const SyntaxNode& node) { return node.kind() == SyntaxKind::WHILE_EXPR; }

}  // namespace quelm::syntax
