#pragma once
// The statement constructs that the statement dispatch (structural.cpp)
// hands out to control_flow.cpp, keyword_statements.cpp and
// definitions.cpp, and the small helpers they share. Each construct takes
// the position of its first token and returns its whole fragment.

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {

// Pushes WHITESPACE and BLOCK_COMMENT tokens; returns the first other position.
inline Pos push_inline_trivia(Parser& p, EventList& events, Pos position) {
  return push_tokens_while(p, events, position, is_inline_trivia);
}
// Pushes every trivia token (newlines and comments included).
inline Pos push_trivia(Parser& p, EventList& events, Pos position) {
  return push_tokens_while(p, events, position, is_trivia_kind);
}

// The `∈` operator, which loop bindings take like `in`.
bool is_element_of(Parser& p, Pos position);

inline constexpr TokenSet END_STOPS{TokenKind::END_KW};

// ----- control flow (control_flow.cpp)

Fragment parse_if(Parser& p, Pos keyword);
Fragment parse_while(Parser& p, Pos keyword);
// `for` (FOR_EXPR) and `let` (LET_EXPR).
Fragment parse_for_or_let(Parser& p, Pos keyword, SyntaxKind kind);
Fragment parse_try(Parser& p, Pos keyword);
// `begin`, `quote` and `typegroup`: BEGIN_EXPR, QUOTE_EXPR, TYPEGROUP_DEF.
Fragment parse_keyword_block(Parser& p, Pos keyword, SyntaxKind kind);

// ----- keyword statements (keyword_statements.cpp)

struct KeywordStatementFlags {
  bool label = false;       // `break`, `continue`
  bool value = false;       // `break`: a value may follow the label
  bool restricted = false;  // in a value context, not a statement of its own
};
Fragment parse_keyword_statement(Parser& p, Pos keyword, SyntaxKind kind, KeywordStatementFlags flags);

// ----- definitions (definitions.cpp)

// `function` (FUNCTION_DEF) and `macro` (MACRO_DEF).
Fragment parse_function_def(Parser& p, Pos keyword, SyntaxKind kind);
// `struct` and `mutable struct`, from the first of their tokens.
Fragment parse_struct_def(Parser& p, Pos first);
Fragment parse_abstract_def(Parser& p, Pos abstract);
Fragment parse_primitive_def(Parser& p, Pos primitive);
// `module` and `baremodule`.
Fragment parse_module_def(Parser& p, Pos keyword);

}  // namespace quelm::syntax::grammar
