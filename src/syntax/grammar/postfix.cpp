// The steps of the expression loop that extend the left operand without a
// binary operator.
//
//   x'        POSTFIX_EXPR[x, ']          f.(x)   DOT_CALL_EXPR[f, ., ARG_LIST]
//   2x        JUXTAPOSE_EXPR[2, x]        x...    SPLAT_EXPR[x, ...]
//   a, b = 1  ASSIGNMENT_EXPR[BARE_TUPLE_EXPR[a, ",", b], =, 1]

#include "syntax/grammar/grammar.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// lhs becomes kind[lhs, the tokens lhs.end .. end-1], ending at `end`.
void extend(Fragment& lhs, K kind, Pos end) {
  // With lhs ending at 1 and `end` at 2, as for `x'`, token 1 is pushed between the new Start and
  // its Finish. The old end is read first because it is overwritten below.
  Pos from = lhs.end;
  lhs.events.push_front({Event::Start, kind, 0});
  push_token_range(lhs.events, from, end);
  finish_node(lhs.events);
  lhs.end = end;
}

// Wraps the callee, the tokens from its end up to the `(`, and the parsed argument list in one
// DOT_CALL_EXPR. Whether lhs is a macro call is asked first, since the Start pushed in front
// changes what lhs opens with.
void dotted_call(Parser& p, Fragment& lhs, Pos dot, Pos paren, const ParseContext& context) {
  bool macro = opens_with_node(lhs, K::MACRO_CALL);
  Fragment args = parse_arg_list(p, paren, T::RPAREN, K::ARG_LIST, bracket_list_context(context));
  Pos from = lhs.end;
  lhs.events.push_front({Event::Start, K::DOT_CALL_EXPR, 0});
  push_token_range(lhs.events, from, paren);
  // Read before `args` is moved into the events.
  lhs.end = args.end;
  append_fragment(lhs.events, std::move(args));
  finish_node(lhs.events);
  if (paren > dot + 1) p.error_before_token(ParseErrorKind::WhitespaceBeforeOpener, paren);
  if (macro) p.error_before_token(ParseErrorKind::BroadcastOnMacroName, paren);
}

// Left operands that join a following token on the strength of their node kind; juxtaposition_step
// handles numbers, plain strings, radicals and prefix operators separately.
bool is_juxtaposable(K kind) {
  switch (kind) {
    case K::PAREN_EXPR:
    case K::VECT_EXPR:
    case K::MATRIX_EXPR:
    case K::TYPED_MATRIX_EXPR:
    case K::BRACESCAT_EXPR:
    case K::CALL_EXPR:
    case K::INDEX_EXPR:
    case K::CURLY_EXPR:
    case K::POSTFIX_EXPR:
    case K::JUXTAPOSE_EXPR: return true;
    default: return false;
  }
}

// Indexes the token array directly, so the caller must already know that a token exists at
// `position`.
bool is_juxtaposition_stopper(Parser& p, Pos position) {
  return stops_juxtaposition(p.in.tokens[position].kind) || is_word_operator(p, position);
}

// A root sign takes three bytes in UTF-8, so a four-byte text starting with `.` is the dotted form
// and loses its dot before the comparison.
bool is_radical_text(std::string_view text) {
  if (text.size() == 4 && text[0] == '.') text.remove_prefix(1);
  return text == "\u221A" || text == "\u221B" || text == "\u221C";
}

bool is_radical_blocker(K kind) {
  return kind == K::INTERPOLATION || kind == K::TYPE_ANNOTATION || kind == K::QUOTE_SYM ||
         is_block_construct_kind(kind);
}

// Whether a radical may follow `lhs`: the first node of lhs, looking
// through parentheses, is not a blocker and not `&x`.
bool radical_may_follow(const Parser& p, const Fragment& lhs) {
  const EventList& events = lhs.events;
  for (size_t i = 0; i < events.size(); ++i) {
    // For `(x)` the PAREN_EXPR start and the `(` token are passed over, and the node of `x`
    // decides.
    if (!events[i].begins_node() || events[i].kind == K::PAREN_EXPR) continue;
    K kind = events[i].kind;
    if (is_radical_blocker(kind)) return false;
    if (kind == K::UNARY_EXPR && i + 1 < events.size() && events[i + 1].tag == Event::Token &&
        p.in.tokens[events[i + 1].token].kind == T::AMP)
      return false;
    return true;
  }
  // Reached when no node other than parentheses was found, which also covers a fragment without
  // events.
  return false;
}

// `2x`, `(a)b`, `x'y`: the operand joins the left one.
bool juxtapose(Parser& p, Fragment& lhs, const ParseContext& context) {
  ParseContext operand_context = context;
  operand_context.no_juxtaposition = true;
  OptFragment operand = parse_statement(p.in, lhs.end, JUXTAPOSITION.right, operand_context);
  // lhs is still untouched here, so the caller can go on with it.
  if (!operand) return false;
  // Keeps a chain flat: for `2(a)b`, JUXTAPOSE_EXPR[2, (a)] is reopened by dropping its Finish,
  // takes `b` as a third child and is closed again, instead of nesting.
  if (opens_with_node(lhs, K::JUXTAPOSE_EXPR)) {
    lhs.events.truncate(lhs.events.size() - 1);  // its Finish
    lhs.end = operand->end;
    append_fragment(lhs.events, std::move(*operand));
    finish_node(lhs.events);
  } else {
    lhs = build_binary_node(K::JUXTAPOSE_EXPR, std::move(lhs), std::move(*operand));
  }
  return true;
}

}  // namespace

// Returns true when lhs was extended; on false, lhs is unchanged and another step may try the same
// token.
bool postfix_step(Parser& p, Fragment& lhs, const ParseContext& context) {
  Pos at = skip_inline_trivia(p, lhs.end);
  const LexToken* token = p.token_at(at);
  if (!token) return false;
  bool ws = at > lhs.end;
  // Where spaces separate elements, an opener after a space belongs to the next element, not to a
  // call or index on this one.
  if (ws && context.space_sensitive && OPENERS.contains(token->kind)) return false;
  // `2(x)` is a product, not a call, so it is left for juxtaposition_step.
  if (token->kind == T::LPAREN && is_number_fragment(p, lhs)) return false;
  switch (token->kind) {
    case T::TRANSPOSE: extend(lhs, K::POSTFIX_EXPR, at + 1); return true;
    case T::LPAREN: lhs = parse_call_chain(p, std::move(lhs), at, T::RPAREN, K::CALL_EXPR, context); return true;
    case T::LBRACKET: lhs = parse_call_chain(p, std::move(lhs), at, T::RBRACKET, K::INDEX_EXPR, context); return true;
    case T::LBRACE: lhs = parse_call_chain(p, std::move(lhs), at, T::RBRACE, K::CURLY_EXPR, context); return true;
    case T::DOT: {
      Pos paren = p.next_non_whitespace(at + 1);
      if (p.is(paren, T::LPAREN)) {
        dotted_call(p, lhs, at, paren, context);
        return true;
      }
      // Not a dotted call, so the remaining possibility is `x.'`, which is reported but still
      // becomes a POSTFIX_EXPR, keeping its tokens in the tree.
      Pos quote = skip_inline_trivia(p, at + 1);
      if (!p.is(quote, T::TRANSPOSE)) return false;
      if (ws) p.error(ParseErrorKind::WhitespaceBeforeDot, p.end_byte(at), p.end_byte(at));
      p.error_at_token(ParseErrorKind::InvalidDottedPostfixOperator, quote);
      extend(lhs, K::POSTFIX_EXPR, quote + 1);
      return true;
    }
    default: return false;
  }
}

bool do_step(Parser& p, Fragment& lhs) {
  Pos at = skip_inline_trivia(p, lhs.end);
  if (!p.is(at, T::DO_KW)) return false;
  lhs = parse_do_block(p, std::move(lhs), at);
  return true;
}

// Looks at the token exactly at lhs.end, skipping no trivia. The null check must come first,
// because the stopper test indexes that token.
bool juxtaposition_step(Parser& p, Fragment& lhs, const ParseContext& context) {
  const LexToken* token = p.token_at(lhs.end);
  if (!token || is_juxtaposition_stopper(p, lhs.end) || is_paren_block_construct(lhs)) return false;
  T t = token->kind;
  bool number = is_number_fragment(p, lhs);
  bool juxtaposable = !lhs.events.empty() && lhs.events[0].tag == Event::Start && is_juxtaposable(lhs.events[0].kind);

  // Two invalid pairings: a plain string followed by something other than a number, as in `"a"x`,
  // and a string or command literal after a number or juxtaposable node, as in `2"a"`.
  bool invalid = (is_plain_string_fragment(p.in, lhs) && !is_number_kind(t)) ||
                 ((t == T::STRING_DELIM_OPEN || t == T::CMD_DELIM_OPEN) && (number || juxtaposable));
  if (invalid) {
    OptFragment operand = parse_statement(p.in, lhs.end, JUXTAPOSITION.right, context);
    if (!operand) return false;
    // A zero-width position at the end of the last token of lhs, computed before lhs is moved into
    // the new node.
    uint32_t at = p.end_byte(lhs.end - 1);
    p.error(ParseErrorKind::InvalidJuxtaposition, at, at);
    lhs = build_binary_node(K::JUXTAPOSE_EXPR, std::move(lhs), std::move(*operand));
    return true;
  }
  // Tested before the kind checks below, so a left operand outside is_juxtaposable can still take
  // a radical if radical_may_follow agrees.
  if (t == T::UNICODE_RADICAL) {
    if (!is_radical_text(p.text_of(lhs.end)) || !radical_may_follow(p, lhs)) return false;
    return juxtapose(p, lhs, context);
  }
  if (is_keyword(t)) return false;
  if (number) return juxtapose(p, lhs, context);
  // A number joins nothing on its left here: `(a)2` is not a product, while `2(a)` was accepted
  // just above.
  if (is_number_kind(t)) return false;
  bool unary = opens_with_node(lhs, K::UNARY_EXPR) && p.in.tokens[lhs.start].kind != T::AMP;
  if (!juxtaposable && !unary) return false;
  return juxtapose(p, lhs, context);
}

bool splat_step(Parser& p, Fragment& lhs) {
  Pos at = p.next_non_whitespace(lhs.end);
  if (!p.is(at, T::DOT_DOT_DOT)) return false;
  extend(lhs, K::SPLAT_EXPR, at + 1);
  return true;
}

// Peeks for `where` under the caller's newline rule and hands its position to parse_where_bounds;
// any other operator leaves lhs as it was.
bool where_step(Parser& p, Fragment& lhs, const ParseContext& context) {
  auto peek = peek_infix_operator(p, lhs.end, context.newline_insensitive);
  if (!peek || peek->kind != T::WHERE_KW) return false;
  lhs = parse_where_bounds(p, std::move(lhs), peek->position, context);
  return true;
}

bool bare_tuple_step(Parser& p, Fragment& lhs, const ParseContext& context) {
  Pos comma = skip_inline_trivia(p, lhs.end);
  if (!p.is(comma, T::COMMA)) return false;
  // Safe to open the node now, since a comma is confirmed and the loop takes at least that one.
  lhs.events.push_front({Event::Start, K::BARE_TUPLE_EXPR, 0});
  // Every token before `e` is already in lhs.events; each push below starts at `e` and then
  // advances it, so no token is lost or repeated.
  Pos e = lhs.end;
  for (;;) {
    comma = skip_inline_trivia(p, e);
    if (!p.is(comma, T::COMMA)) break;
    push_token_range(lhs.events, e, comma + 1);
    e = comma + 1;
    Pos next = p.next_non_trivia(e);
    // `a,,` and `@m a,,`: each extra comma is an error of its own, as in a list.
    while (p.is(next, T::COMMA)) {
      // For `a,,b` with tokens 0 to 3, the first comma sets `e` to 2; the second is wrapped in an
      // ERROR over 2 to 3, and `e` becomes 3, where `b` starts.
      p.error(ParseErrorKind::TrailingTokens, "extra comma in list", p.start_byte(next), p.end_byte(next));
      push_token_range(lhs.events, e, next);
      append_fragment(lhs.events, error_range_fragment(next, next + 1));
      e = next + 1;
      next = p.next_non_trivia(e);
    }
    const LexToken* token = p.token_at(next);
    if (!token) break;
    // An element may not start with an operator that is never a value.
    ParseContext element_context = context;
    OptFragment element;
    // The tuple's right binding power makes an element stop before a looser operator, so in `a, b
    // = 1` the `=` applies to the whole tuple.
    if (!NEVER_VALUES.contains(token->kind)) element = parse_statement(p.in, next, TUPLE.right, element_context);
    // A trailing comma stays in the tuple, but trivia after it is not pushed and remains for the
    // caller.
    if (!element) break;
    push_token_range(lhs.events, e, element->start);
    e = element->end;
    append_fragment(lhs.events, std::move(*element));
  }
  finish_node(lhs.events);
  lhs.end = e;
  return true;
}

}  // namespace quelm::syntax::grammar
