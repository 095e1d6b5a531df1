// String and command literals, `$` interpolation, and `:` quotes. The lexer
// has already cut a literal into its delimiters, content pieces, `$` and
// interpolated tokens; this file only groups them. Escapes stay as written.
//
//   "a$(b)c"   STRING_LITERAL[", a, INTERPOLATION[$, PAREN_EXPR[(, NAME[b], )]], c, "]
//   "$x"       STRING_LITERAL[", INTERPOLATION[$, x], "]
//   r"a"i      STRING_LITERAL[r, ", a, ", i]
//   var"x y"   NONSTANDARD_IDENTIFIER[var, ", x y, "]
//   `ls $d`    CMD_LITERAL[`, ls , INTERPOLATION[$, d], `]
//   :x         QUOTE_SYM[:, NAME[x]]
//   :(+)       QUOTE_SYM[:, PAREN_EXPR[(, OPERATOR_ATOM[+], )]]

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// `:(op)` quotes these as OPERATOR_ATOM.
constexpr TokenSet PAREN_QUOTABLE = NAMEABLE_OPERATORS | ASSIGNMENT_OPERATORS |
                                    TokenSet{T::COLON,       T::COLON_COLON, T::COLON_EQ,  T::DOT,
                                             T::DOT_DOT_DOT, T::DOT_AND_AND, T::DOT_OR_OR, T::UNICODE_ASSIGN_OP};

// ----- literals

struct LiteralShape {
  K kind;
  T closer;
};

LiteralShape literal_shape(Parser& p, Pos start, Pos delimiter) {
  if (p.is(delimiter, T::CMD_DELIM_OPEN)) return {K::CMD_LITERAL, T::CMD_DELIM_CLOSE};
  if (is_nonstandard_identifier_start(p, start)) return {K::NONSTANDARD_IDENTIFIER, T::STRING_DELIM_CLOSE};
  return {K::STRING_LITERAL, T::STRING_DELIM_CLOSE};
}

// Whether the token right after the closer belongs to the literal as its
// suffix: r"a"i, r"a"1 and `cmd`x keep it; an unprefixed "a"1 does not.
bool takes_suffix(T kind, K literal, bool prefixed) {
  if (kind == T::STRING_SUFFIX) return true;
  if (literal == K::NONSTANDARD_IDENTIFIER) return is_number_kind(kind);
  return prefixed && DECIMAL_NUMBERS.contains(kind);
}

// ----- quotes

// `:(` at the `(` at `open`: an operator named in parentheses, a block
// keyword (reported), or a parenthesised expression.
Fragment quoted_parenthesis(Parser& p, Pos open, const ParseContext& context) {
  Pos k = p.next_non_trivia(open + 1);
  const LexToken* inner = p.token_at(k);
  if (inner && PAREN_QUOTABLE.contains(inner->kind)) {
    Pos close = p.next_non_trivia(k + 1);
    if (p.is(close, T::RPAREN)) {
      Fragment node;
      node.start = open;
      node.end = close + 1;
      start_node(node.events, K::PAREN_EXPR);
      push_token_range(node.events, open, k);
      append_fragment(node.events, operator_atom_fragment(k));
      push_token_range(node.events, k + 1, close + 1);
      finish_node(node.events);
      return node;
    }
  }
  if (inner && BLOCK_KEYWORDS.contains(inner->kind)) {
    p.error(ParseErrorKind::ExpectedExpressionAfterColonParen, p.end_byte(open), p.end_byte(open));
    return bare_token_fragment(open);
  }
  return parse_parenthesized(p, open, {.generator = context.generator});
}

// The tokens no other row takes: dotted operators become OPERATOR_ATOM;
// other operators that name themselves and keywords stand as bare tokens.
OptFragment quoted_operator_or_keyword(Parser& p, Pos position) {
  std::string_view text = p.text_of(position);
  if (text.size() > 1 && text[0] == '.' && text[1] != '.') return operator_atom_fragment(position);
  T kind = p.in.tokens[position].kind;
  if (NAMEABLE_OPERATORS.contains(kind) || is_assignment_operator(kind) || is_colon_quote_operator(kind) ||
      is_keyword(kind))
    return bare_token_fragment(position);
  return std::nullopt;
}

// What a `:` quotes, starting at `position`.
OptFragment quoted_fragment(Parser& p, Pos position, const ParseContext& context) {
  const LexToken* token = p.token_at(position);
  if (!token) return std::nullopt;
  if (NUMBER_LITERALS.contains(token->kind) || token->kind == T::CHAR)
    return single_token_fragment(K::LITERAL, position);
  switch (token->kind) {
    case T::IDENT: return single_token_fragment(K::NAME, position);
    case T::STRING_DELIM_OPEN:
    case T::CMD_DELIM_OPEN: return parse_string_literal(p, position);
    case T::STRING_PREFIX:
      if (is_nonstandard_identifier_start(p, position)) return parse_string_literal(p, position);
      break;
    case T::AT: return macro_call_fragment(p, position, context);
    case T::LPAREN: return quoted_parenthesis(p, position, context);
    default: break;
  }
  return quoted_operator_or_keyword(p, position);
}

}  // namespace

Fragment parse_string_literal(Parser& p, Pos start) {
  bool prefixed = p.is(start, T::STRING_PREFIX);
  Pos delimiter = prefixed ? start + 1 : start;
  LiteralShape shape = literal_shape(p, start, delimiter);

  Fragment literal;
  literal.start = start;
  start_node(literal.events, shape.kind);
  push_token_range(literal.events, start, delimiter + 1);
  Pos i = delimiter + 1;
  for (;;) {
    const LexToken* token = p.token_at(i);
    if (token && token->kind == T::STRING_CONTENT) {
      push_token(literal.events, i++);
      continue;
    }
    if (token && token->kind == T::DOLLAR) {
      i = parse_interpolation(p, literal.events, i, InterpolationPlace::String);
      continue;
    }
    if (token && token->kind == shape.closer) {
      push_token(literal.events, i++);
      const LexToken* after = p.token_at(i);
      if (after && takes_suffix(after->kind, shape.kind, prefixed)) {
        push_token(literal.events, i++);
        if (shape.kind == K::NONSTANDARD_IDENTIFIER)
          p.error(ParseErrorKind::InvalidStringMacroSuffix, p.start_byte(start), p.start_byte(start));
      }
      break;
    }
    // The end of the input, or a token that belongs to no literal: the
    // literal ends here and the token is left to the caller.
    p.error(ParseErrorKind::UnterminatedLiteral, p.start_byte(start), p.start_byte(start));
    break;
  }
  finish_node(literal.events);
  literal.end = i;
  return literal;
}

Pos parse_interpolation(Parser& p, EventList& events, Pos dollar, InterpolationPlace place) {
  start_node(events, K::INTERPOLATION);
  push_token(events, dollar);
  Pos end = dollar + 1;
  const LexToken* next = p.token_at(dollar + 1);
  if (next && next->kind == T::IDENT) {
    push_token(events, dollar + 1);
    end = dollar + 2;
  } else if (next && next->kind == T::LPAREN) {
    Fragment inner = parse_parenthesized(p, dollar + 1, {.generator = true});
    if (place == InterpolationPlace::String && !inner.events.empty() && inner.events.front().tag == Event::Start) {
      K kind = inner.events.front().kind;
      if (kind == K::TUPLE_EXPR || kind == K::PAREN_BLOCK || kind == K::GENERATOR)
        p.error_at_token(ParseErrorKind::InterpolationSingleExpression, dollar);
    }
    end = inner.end;
    append_fragment(events, std::move(inner));
  }
  finish_node(events);
  return end;
}

OptFragment parse_colon_quote(Parser& p, Pos colon, const ParseContext& context) {
  Pos i = p.next_non_trivia(colon + 1);
  bool gap = i > colon + 1;
  const LexToken* target = p.token_at(i);
  // A `:` and whitespace before a keyword of the block quotes nothing: it
  // stands as an operator.
  if (gap && !context.keywords_as_names && target && BLOCK_KEYWORDS.contains(target->kind) &&
      !(target->kind == T::END_KW && context.end_marker))
    return std::nullopt;
  // Reported even when nothing turns out to be quoted.
  if (gap) p.error(ParseErrorKind::WhitespaceAfterColon, p.end_byte(colon), p.end_byte(colon));
  OptFragment quoted = quoted_fragment(p, i, context);
  if (!quoted) return std::nullopt;

  Fragment node;
  node.start = colon;
  node.end = quoted->end;
  start_node(node.events, K::QUOTE_SYM);
  push_token_range(node.events, colon, i);
  append_fragment(node.events, std::move(*quoted));
  finish_node(node.events);
  return node;
}

}  // namespace quelm::syntax::grammar
