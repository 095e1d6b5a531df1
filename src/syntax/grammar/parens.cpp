// Everything that opens with `(` at an atom position: `()`, `(x)`, tuples and
// named tuples, blocks `(a; b)`, generators `(x for x in xs)` and operators
// named in parentheses `(+)`.

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// Ends a parenthesised node at position `at`: the `)` there is consumed when
// `closed`; otherwise "unclosed `(`" is reported over the opener.
Fragment close_node(Parser& p, Fragment node, Pos open, bool closed, Pos at) {
  if (closed) {
    push_token(node.events, at);
    node.end = at + 1;
  } else {
    p.error_at_token(ParseErrorKind::UnclosedParen, open);
    node.end = at;
  }
  finish_node(node.events);
  return node;
}

Fragment list_form(Parser& p, Pos open, const ParseContext& context, OptFragment first_element = std::nullopt) {
  K kind = is_paren_block(p, open) ? K::PAREN_BLOCK : K::TUPLE_EXPR;
  return parse_arg_list(p, open, T::RPAREN, kind, context, std::move(first_element));
}

// PAREN_EXPR[(, trivia, ERROR[, ...], )] for a comma right after `(`.
Fragment leading_comma(Parser& p, Pos open, Pos comma) {
  Pos close = comma;
  while (close < p.count() && p.kind_at(close) != T::RPAREN) ++close;
  Fragment node;
  node.start = open;
  start_node(node.events, K::PAREN_EXPR);
  push_token_range(node.events, open, comma);
  append_fragment(node.events, error_range_fragment(comma, close));
  p.error(ParseErrorKind::TrailingTokens, "unexpected leading comma in parentheses", p.start_byte(comma),
          p.end_byte(comma));
  return close_node(p, std::move(node), open, close < p.count(), close);
}

// The `)` that closes a parenthesis, scanning from `from`; the count when none.
Pos closing_paren(Parser& p, Pos from) {
  uint32_t depth = 0;
  for (Pos i = from; const LexToken* token = p.token_at(i); ++i) {
    switch (token->kind) {
      case T::LPAREN:
      case T::LBRACKET:
      case T::LBRACE: ++depth; break;
      case T::RBRACKET:
      case T::RBRACE:
        if (depth > 0) --depth;
        break;
      case T::RPAREN:
        if (depth == 0) return i;
        --depth;
        break;
      default: break;
    }
  }
  return p.count();
}

Fragment generator_form(Parser& p, Pos open, Pos first, Fragment&& element) {
  EventList scratch;
  size_t errors_before = p.error_count();
  Pos clauses_end = parse_generator_clauses(p, element.end, scratch);
  p.truncate_errors(errors_before);
  Pos semicolon = p.next_non_trivia(clauses_end);
  if (!p.is(semicolon, T::SEMICOLON)) return parse_comprehension(p, open, std::move(element), K::GENERATOR, T::RPAREN);

  // Generator parameters, which only calls and curly forms accept.
  Fragment node;
  node.start = open;
  start_node(node.events, K::PAREN_EXPR);
  push_token_range(node.events, open, first);
  start_node(node.events, K::GENERATOR);
  Pos element_end = append_fragment(node.events, std::move(element));
  clauses_end = parse_generator_clauses(p, element_end, node.events);
  finish_node(node.events);
  push_token_range(node.events, clauses_end, semicolon);
  Pos close = closing_paren(p, semicolon);
  append_fragment(node.events, error_range_fragment(semicolon, close));
  p.error(ParseErrorKind::TrailingTokens, "generator parameters require a call or curly expression",
          p.start_byte(semicolon), p.end_byte(semicolon));
  return close_node(p, std::move(node), open, close < p.count(), close);
}

}  // namespace

Fragment parse_parenthesized(Parser& p, Pos open, const ParseContext& context) {
  SpeculationScope speculation(p.in);
  Pos i = p.next_non_trivia(open + 1);
  const LexToken* first = p.token_at(i);
  if (first && first->kind == T::RPAREN) return range_node_fragment(K::TUPLE_EXPR, open, i + 1);
  if (first && first->kind == T::SEMICOLON) return list_form(p, open, context);
  if (first && first->kind == T::COMMA) return leading_comma(p, open, i);
  if (first && PLAIN_OPERATOR_VALUES.contains(first->kind)) {
    Pos close = p.next_non_trivia(i + 1);
    if (p.is(close, T::RPAREN)) return range_node_fragment(K::PAREN_EXPR, open, close + 1);
  }

  ParseContext inner{.newline_insensitive = true,
                     .generator = context.generator,
                     .end_marker = context.end_marker,
                     .begin_marker = context.end_marker};
  size_t errors_before = p.error_count();
  OptFragment element = parse_statement(p.in, i, 0, inner);
  if (!element) {
    // Nothing starts after the `(`, which stays unclosed (`( ]`, `(end`),
    // unless an invalid operator follows: the enclosing expression takes
    // that and reports it, `(-- x)`.
    if (!first || !INVALID_OPERATORS.contains(first->kind)) p.error_at_token(ParseErrorKind::UnclosedParen, open);
    return error_range_fragment(open, i);
  }
  Pos after = p.next_non_trivia(element->end);
  const LexToken* next = p.token_at(after);
  if (next && next->kind == T::FOR_KW) return generator_form(p, open, i, std::move(*element));
  if (next && (next->kind == T::COMMA || next->kind == T::SEMICOLON)) {
    // The list parses its elements in this same context: it takes the
    // element as it is, and nested tuples are parsed once.
    if (can_hand_over_first_element(p, i, T::RPAREN)) {
      element->start = i;
      return list_form(p, open, context, std::move(element));
    }
    remember_parse(p.in, i, 0, inner, std::move(*element), errors_before);
    p.truncate_errors(errors_before);
    return list_form(p, open, context);
  }
  Fragment node;
  node.start = open;
  start_node(node.events, K::PAREN_EXPR);
  push_token_range(node.events, open, i);
  Pos element_end = append_fragment(node.events, std::move(*element));
  push_token_range(node.events, element_end, after);
  return close_node(p, std::move(node), open, next && next->kind == T::RPAREN, after);
}

bool is_paren_block(Parser& p, Pos open) {
  Pos i = p.next_non_trivia(open + 1);
  bool starts_with_semicolon = p.is(i, T::SEMICOLON);
  uint32_t depth = 0;
  uint32_t semicolons = 0;
  uint32_t elements = 0;
  bool splat = false;
  bool at_element_start = true;  // after the start, a `,` or a `;`
  for (; const LexToken* token = p.token_at(i); ++i) {
    T kind = token->kind;
    if (depth > 0) {
      if (OPENERS.contains(kind)) ++depth;
      if (CLOSERS.contains(kind)) --depth;
      continue;
    }
    if (CLOSERS.contains(kind)) break;
    if (is_trivia(kind)) continue;
    if (kind == T::SEMICOLON) {
      ++semicolons;
      at_element_start = true;
    } else if (kind == T::COMMA) {
      return false;  // a tuple: no need to scan the rest
    } else if (kind == T::DOT_DOT_DOT) {
      splat = true;
    } else {
      if (at_element_start) ++elements;
      at_element_start = false;
      if (OPENERS.contains(kind)) ++depth;
    }
  }
  if (splat && semicolons > 0) return false;
  if (starts_with_semicolon) return semicolons >= 2 && elements == 0;
  return semicolons > 0;
}

}  // namespace quelm::syntax::grammar
