// Macro names, macro arguments, and the nonstandard identifiers `var"..."`.
//
//   @m a b       MACRO_CALL[MACRO_NAME[@, m], ws, NAME[a], ws, NAME[b]]
//   @m(a, b)     MACRO_CALL[MACRO_NAME[@, m], ARG_LIST[(, ARG[a], ",", ws, ARG[b], )]]
//   @m[1, 2]     MACRO_CALL[MACRO_NAME[@, m], VECT_EXPR[...]]
//   @A.b.c x     MACRO_CALL[MACRO_NAME[@, A, ., b, ., c], ws, NAME[x]]
//   @. x + y     MACRO_CALL[MACRO_NAME[@, .], ws, BINARY_EXPR[...]]
//
// Name tokens stay bare (an identifier in a macro name is no NAME node). A
// `@doc` with one argument at the end of its line takes the statement on
// the next line as its second argument:
//
//   @doc "text"  MACRO_CALL[MACRO_NAME[@, doc], ws, STRING_LITERAL[...], "\n",
//   f(x) = 1                ASSIGNMENT_EXPR[...]]

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// Token kinds that are a whole macro name on their own (`@.`, `@end`, `@+`).
constexpr TokenSet SINGLE_TOKEN_MACRO_NAMES = KEYWORDS | NAMEABLE_OPERATORS | DOTTED_OPERATOR_VALUES |
                                              UNICODE_OPERATORS | TokenSet{T::DOT, T::DOT_DOT, T::DOLLAR};

// `@A.b.c` from the first identifier. A component may be interpolated
// (`@A.$b`) or carry a sigil of its own (`@A.@b`); such names are kept but
// reported.
Pos qualified_name(Parser& p, Pos ident, EventList& events) {
  push_token(events, ident);
  Pos i = ident + 1;
  bool last_interpolated = false;
  bool inner_sigil = false;
  while (p.is(i, T::DOT)) {
    T next = p.kind_at(i + 1);
    Pos width = 0;
    if (next == T::IDENT) {
      width = 2;
    } else if ((next == T::DOLLAR || next == T::AT) && p.is(i + 2, T::IDENT)) {
      width = 3;
    } else {
      break;
    }
    last_interpolated = next == T::DOLLAR;
    inner_sigil |= next == T::AT;
    push_token_range(events, i, i + width);
    i += width;
  }
  // The `@` that opened the call stands right before the first identifier.
  if (last_interpolated || inner_sigil) p.error_before_token(ParseErrorKind::InvalidQualifiedMacroName, ident - 1);
  return i;
}

// `@(name)`, with optional whitespace inside the parentheses.
Pos parenthesized_name(Parser& p, Pos open, EventList& events) {
  Pos ident = p.next_non_whitespace(open + 1);
  if (!p.is(ident, T::IDENT)) return open;
  Pos close = p.next_non_whitespace(ident + 1);
  if (!p.is(close, T::RPAREN)) return open;
  push_token_range(events, open, close + 1);
  return close + 1;
}

// `@[1] x`: a bracket form cannot name a macro, but it stands as the name.
Pos bracket_name(Parser& p, Pos open, EventList& events) {
  OptFragment bracket = parse_atom(p, open, ParseContext{});
  if (!bracket) return open;
  Pos end = append_fragment(events, std::move(*bracket));
  p.error_before_token(ParseErrorKind::InvalidMacroName, open);
  return end;
}

// Where a space-separated argument list ends: line ends, closers,
// separators, a `for` of an enclosing generator, and a broadcast `.(`.
constexpr TokenSet ARGUMENT_ENDS = CLOSERS | TokenSet{T::NEWLINE, T::COMMENT, T::COMMA, T::SEMICOLON};

bool ends_arguments(Parser& p, Pos position, bool generator) {
  const LexToken* token = p.token_at(position);
  if (!token) return true;
  if (ARGUMENT_ENDS.contains(token->kind)) return true;
  switch (token->kind) {
    case T::FOR_KW: return generator;
    case T::DOT: return p.is(skip_inline_trivia(p, position + 1), T::LPAREN);
    default: return false;
  }
}

// What may not start the documented statement on the line after `@doc "text"`.
constexpr TokenSet DOC_TARGET_ENDS = BLOCK_KEYWORDS | CLOSERS | TokenSet{T::NEWLINE, T::COMMA, T::SEMICOLON};

// After the one argument of `@doc` at `end`: the statement on the next line,
// with the line break between them inside the call.
Pos doc_target(Parser& p, Pos end, EventList& events, const ParseContext& context) {
  Pos newline = p.next_non_whitespace(end);
  if (!p.is(newline, T::NEWLINE)) return end;
  Pos start = p.next_non_whitespace(newline + 1);
  const LexToken* token = p.token_at(start);
  if (!token || DOC_TARGET_ENDS.contains(token->kind)) return end;
  OptFragment target = parse_statement(p.in, start, 0, context);
  if (!target) return end;
  push_token_range(events, end, start);
  Pos target_end = append_fragment(events, std::move(*target));
  return target_end;
}

Pos space_separated_args(Parser& p, Pos position, EventList& events, const ParseContext& context) {
  ParseContext arguments{.newline_insensitive = context.newline_insensitive,
                         .space_sensitive = true,
                         .generator = context.generator,
                         .statement_position = true};
  Pos end = position;
  uint32_t count = 0;
  for (;;) {
    Pos start = skip_inline_trivia(p, end);
    if (ends_arguments(p, start, context.generator)) break;
    OptFragment argument = parse_statement(p.in, start, 0, arguments);
    if (!argument) break;
    push_token_range(events, end, start);
    end = argument->end;
    append_fragment(events, std::move(*argument));
    ++count;
  }
  if (count == 1 && position > 0 && p.is_ident(position - 1, "doc")) return doc_target(p, end, events, arguments);
  return end;
}

}  // namespace

bool is_nonstandard_identifier_start(Parser& p, Pos position) {
  if (!p.is(position, T::STRING_PREFIX) || p.text_of(position) != "var") return false;
  const LexToken* delimiter = p.token_at(position + 1);
  return delimiter && delimiter->kind == T::STRING_DELIM_OPEN && delimiter->end - delimiter->start == 1;
}

std::optional<Pos> parse_nonstandard_identifier(Parser& p, Pos position, EventList& events) {
  if (!is_nonstandard_identifier_start(p, position)) return std::nullopt;
  return append_fragment(events, parse_string_literal(p, position));
}

Pos parse_macro_name(Parser& p, Pos position, EventList& events) {
  if (std::optional<Pos> end = parse_nonstandard_identifier(p, position, events)) return *end;
  const LexToken* token = p.token_at(position);
  if (!token) return position;
  switch (token->kind) {
    case T::IDENT: return qualified_name(p, position, events);
    case T::COLON: return position;
    case T::LPAREN: return parenthesized_name(p, position, events);
    case T::LBRACKET:
    case T::LBRACE: return bracket_name(p, position, events);
    default:
      if (!SINGLE_TOKEN_MACRO_NAMES.contains(token->kind)) return position;
      push_token(events, position);
      return position + 1;
  }
}

Pos parse_macro_args(Parser& p, Pos position, EventList& events, const ParseContext& context) {
  T kind = p.kind_at(position);  // WHITESPACE at the end: no bracket
  if (kind == T::LPAREN) {
    return append_fragment(events, parse_arg_list(p, position, T::RPAREN, K::ARG_LIST, {.generator = true}));
  }
  if (kind == T::LBRACE || kind == T::LBRACKET) {
    if (OptFragment bracket = parse_atom(p, position, {.newline_insensitive = context.newline_insensitive}))
      return append_fragment(events, std::move(*bracket));
  }
  return space_separated_args(p, position, events, context);
}

Pos parse_simple_macro_name(Parser& p, Pos at, EventList& events) {
  start_node(events, K::MACRO_NAME);
  push_token(events, at);
  Pos end = at + 1;
  if (std::optional<Pos> name = parse_nonstandard_identifier(p, end, events))
    end = *name;
  else if (p.is(end, T::IDENT))
    push_token(events, end++);
  finish_node(events);
  return end;
}

}  // namespace quelm::syntax::grammar
